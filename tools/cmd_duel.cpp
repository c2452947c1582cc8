// duel: headless matches between two players given by kind (the computer at a strength, a
// player that never moves, one that presses keys at random), printing wins, draws, the hit
// points each lost to its own fire, the mean match length and the computer's decision time.
#include <nlohmann/json.hpp>
#include <optional>

#include "app/data_paths.h"
#include "bot/command_source.h"
#include "bot/duel.h"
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

void RunDuel(const TArgs& args, std::ostream& out) {
  bot::TDuelSetup setup;
  setup.Player1 = Required(args, "--p1");
  setup.Player2 = Required(args, "--p2");
  const std::string level = Required(args, "--level");
  setup.Matches = ParseIntArgument(Required(args, "--matches"), "--matches");
  if (setup.Matches < 1) throw TUsageError("--matches must be at least 1");
  if (const auto seed = OneValue(args, "--seed")) {
    const int32_t s = ParseIntArgument(*seed, "--seed");
    if (s < 0) throw TUsageError("--seed must not be negative: " + *seed);
    setup.Seed = uint64_t(s);
  }
  for (const std::string& kind : {setup.Player1, setup.Player2}) {
    try {
      bot::MakeCommandSource(kind, 0, 0);
    } catch (const bot::EBotPlayerError& error) {
      throw TUsageError(error.what());
    }
  }
  const auto data = OneValue(args, "--data");
  const std::filesystem::path dataDir =
      data ? std::filesystem::path(*data) : FindDataDir(files::ProgramDir());
  LoadMapFile(FindLevelFile(LevelFolders(dataDir, {}), level + ".map"), setup.Map, setup.StartPos);
  TPictureCollection images;
  ReadArchiveFile(images, dataDir);
  images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });

  const bot::TDuelResult r = bot::RunDuel(images, setup);
  nlohmann::ordered_json json;
  json["matches"] = r.Matches;
  json["wins"] = {r.Wins[0], r.Wins[1]};
  json["draws"] = r.Draws;
  json["selfDamage"] = {r.SelfDamage[0], r.SelfDamage[1]};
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
     "--level NAME --p1 PLAYER --p2 PLAYER --matches N [--seed S] [--data DIR]",
     0,
     {},
     RunDuel,
     {"--level", "--p1", "--p2", "--matches", "--seed", "--data"}});

}  // namespace

}  // namespace bb::tool
