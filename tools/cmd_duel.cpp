// duel: headless matches between two to four players given by kind (the computer at a strength,
// a player that never moves, one that presses keys at random), played through the match session,
// printing the wins of each, draws, the hit points each lost to its own fire and to standing or
// being held on a bomb, the mean match length and the computer's decision time.
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/data_paths.h"
#include "app/duel.h"
#include "bot/command_source.h"
#include "platform/files.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "tools/commands.h"

namespace bb::tool {

namespace {

std::optional<std::string> OneValue(const TArgs& args, const std::string& option) {
  const auto values = args.Values(option);
  if (values.size() > 1) throw TUsageError(option + " is given more than once");
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::string Required(const TArgs& args, const std::string& option) {
  const auto value = OneValue(args, option);
  if (!value) throw TUsageError(option + " is required");
  return *value;
}

template <class F>
nlohmann::json PerKind(const TDuelResult& r, F f) {
  nlohmann::json list = nlohmann::json::array();
  for (const TPlayerStats& s : r.Stats) list.push_back(f(s));
  return list;
}

void RunDuelCommand(const TArgs& args, std::ostream& out) {
  TDuelSetup setup;
  setup.Players = {Required(args, "--p1"), Required(args, "--p2")};
  const auto p3 = OneValue(args, "--p3"), p4 = OneValue(args, "--p4");
  if (p4 && !p3) throw TUsageError("--p4 needs --p3");
  if (p3) setup.Players.push_back(*p3);
  if (p4) setup.Players.push_back(*p4);
  const std::string level = Required(args, "--level");
  setup.Matches = ParseIntArgument(Required(args, "--matches"), "--matches");
  if (setup.Matches < 1) throw TUsageError("--matches must be at least 1");
  if (const auto seed = OneValue(args, "--seed")) {
    const int32_t s = ParseIntArgument(*seed, "--seed");
    if (s < 0) throw TUsageError("--seed must not be negative: " + *seed);
    setup.Seed = uint64_t(s);
  }
  if (const auto rules = OneValue(args, "--rules")) {
    try {
      setup.Rules = ParseMatchRules(*rules);
    } catch (const ERulesError& error) {
      throw TUsageError(std::string("--rules: ") + error.what());
    }
  }
  for (const std::string& kind : setup.Players) {
    try {
      bot::MakeCommandSource(kind, 0, 0);
    } catch (const bot::EBotPlayerError& error) {
      throw TUsageError(error.what());
    }
  }
  const auto data = OneValue(args, "--data");
  const std::filesystem::path dataDir =
      data ? std::filesystem::path(*data) : FindDataDir(files::ProgramDir());
  setup.LevelFile = FindLevelFile(LevelFolders(dataDir, {}), level + ".map");
  setup.MoreStarts = DuelMoreStarts(setup.LevelFile, int32_t(setup.Players.size()));
  TPictureCollection images;
  ReadArchiveFile(images, dataDir);
  images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });

  const TDuelResult r = RunDuel(images, setup);
  nlohmann::ordered_json json;
  json["players"] = setup.Players;
  json["matches"] = r.Matches;
  json["wins"] = r.Wins;
  json["draws"] = r.Draws;
  if (args.Values("--rules").size() > 0) {
    json["unfinished"] = r.Unfinished;
    json["maxFrames"] = r.MaxMatchTicks;
  }
  // Hit points lost to fire of blasts one's own bomb began.
  json["selfDamage"] = PerKind(r, [](const TPlayerStats& s) { return s.LostToOwnFire; });
  // Hit points lost to the others' fire while standing on a bomb (walked onto it), and of those
  // while held there (the bomb no longer let the body off).
  json["onBomb"] = PerKind(r, [](const TPlayerStats& s) { return s.LostOnBomb; });
  json["heldOnBomb"] = PerKind(r, [](const TPlayerStats& s) { return s.LostHeldOnBomb; });
  json["rivalFire"] = PerKind(r, [](const TPlayerStats& s) { return s.LostToRivalFire; });
  json["bombsLaid"] = PerKind(r, [](const TPlayerStats& s) { return s.BombsLaid; });
  json["boxesBroken"] = PerKind(r, [](const TPlayerStats& s) { return s.BoxesBroken; });
  json["powerUpsTaken"] = PerKind(r, [](const TPlayerStats& s) { return s.PowerUpsTaken; });
  json["hitsDealt"] = PerKind(r, [](const TPlayerStats& s) { return s.HitsDealt; });
  json["meanFrames"] = std::round(r.MeanTicks * 10) / 10;
  json["decisionMicros"] = {{"mean", std::round(r.DecisionMeanMicros * 10) / 10},
                            {"max", std::round(r.DecisionMaxMicros * 10) / 10}};
  // The counted work is the same on any machine; the slowest decision's place is for finding it.
  json["decisionWork"] = {{"max", r.DecisionMaxWork}};
  json["slowestDecision"] = {
      {"seed", r.Slowest.Seed}, {"frame", r.Slowest.Frame}, {"work", r.Slowest.Work}};
  out << json.dump() << "\n";
}

const TRegisterCommand kDuel(
    {"duel",
     "--level NAME --p1 PLAYER --p2 PLAYER [--p3 PLAYER [--p4 PLAYER]] --matches N [--seed S] "
     "[--data DIR] [--rules RULES]",
     0,
     {},
     RunDuelCommand,
     {"--level", "--p1", "--p2", "--p3", "--p4", "--matches", "--seed", "--data", "--rules"}});

}  // namespace

}  // namespace bb::tool
