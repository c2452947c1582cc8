// ladder: every pairing of the players given, on every level given, N matches each with the
// sides swapped every other match, and the ratings fitted to the results (the Bradley-Terry
// model on the Elo scale, the weakest player at 0, each with its 95 % interval), overall and per
// level; printed as one line of JSON and then a table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "app/data_paths.h"
#include "app/duel.h"
#include "bot/command_source.h"
#include "platform/files.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "tools/commands.h"
#include "tools/ladder_fit.h"

namespace bb::tool {

namespace {

constexpr int32_t kMaxJobs = 64;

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

std::vector<std::string> List(const std::string& text, const std::string& option) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty()) throw TUsageError(option + " has an empty entry: " + text);
    if (std::find(items.begin(), items.end(), item) != items.end())
      throw TUsageError(option + " names " + item + " twice");
    items.push_back(item);
  }
  return items;
}

// One duel of the ladder: a pairing on a level.
struct TTask {
  size_t Level;
  int32_t A, B;
  TPairResult Result;
};

nlohmann::ordered_json RatingsJson(const std::vector<std::string>& players,
                                   const std::vector<TRating>& ratings) {
  auto round1 = [](double v) { return std::round(v * 10) / 10; };
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (size_t i = 0; i < players.size(); ++i)
    list.push_back({{"player", players[i]},
                    {"elo", round1(ratings[i].Elo)},
                    {"low", round1(ratings[i].Low)},
                    {"high", round1(ratings[i].High)}});
  return list;
}

void RunLadder(const TArgs& args, std::ostream& out) {
  const std::vector<std::string> players = List(Required(args, "--players"), "--players");
  const std::vector<std::string> levels = List(Required(args, "--levels"), "--levels");
  if (players.size() < 2) throw TUsageError("--players needs at least two players");
  for (const std::string& kind : players) {
    try {
      bot::MakeCommandSource(kind, 0, 0);
    } catch (const bot::EBotPlayerError& error) {
      throw TUsageError(error.what());
    }
  }
  const int32_t matches = ParseIntArgument(Required(args, "--matches"), "--matches");
  if (matches < 1) throw TUsageError("--matches must be at least 1");
  uint64_t seed = 1;
  if (const auto s = OneValue(args, "--seed")) {
    const int32_t value = ParseIntArgument(*s, "--seed");
    if (value < 0) throw TUsageError("--seed must not be negative: " + *s);
    seed = uint64_t(value);
  }
  int32_t jobs = 1;
  if (const auto j = OneValue(args, "--jobs")) {
    jobs = ParseIntArgument(*j, "--jobs");
    if (jobs < 1 || jobs > kMaxJobs)
      throw TUsageError("--jobs must be 1 to " + std::to_string(kMaxJobs) + ": " + *j);
  }
  const auto data = OneValue(args, "--data");
  const std::filesystem::path dataDir =
      data ? std::filesystem::path(*data) : FindDataDir(files::ProgramDir());
  std::vector<std::filesystem::path> levelFiles;
  for (const std::string& level : levels)
    levelFiles.push_back(FindLevelFile(LevelFolders(dataDir, {}), level + ".map"));

  std::vector<TTask> tasks;
  for (size_t l = 0; l < levels.size(); ++l)
    for (int32_t a = 0; a < int32_t(players.size()); ++a)
      for (int32_t b = a + 1; b < int32_t(players.size()); ++b) tasks.push_back({l, a, b, {a, b}});
  // Each worker keeps its own images and takes the next duel as it is free.
  std::mutex lock;
  size_t next = 0;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      TPictureCollection images;
      ReadArchiveFile(images, dataDir);
      images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
      for (;;) {
        size_t t;
        {
          std::lock_guard<std::mutex> guard(lock);
          if (failure || next >= tasks.size()) return;
          t = next++;
        }
        TTask& task = tasks[t];
        TDuelSetup setup;
        setup.Players = {players[size_t(task.A)], players[size_t(task.B)]};
        setup.Matches = matches;
        setup.Seed = seed;
        setup.LevelFile = levelFiles[task.Level];
        setup.Retime = false;
        const TDuelResult r = RunDuel(images, setup);
        task.Result.WinsA = r.Wins[0];
        task.Result.WinsB = r.Wins[1];
        task.Result.Draws = r.Draws;
      }
    } catch (...) {
      std::lock_guard<std::mutex> guard(lock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  for (int32_t j = 0; j < std::min<int32_t>(jobs, int32_t(tasks.size())); ++j)
    workers.emplace_back(work);
  for (std::thread& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);

  auto resultsOf = [&](std::optional<size_t> level) {
    std::vector<TPairResult> results;
    for (const TTask& task : tasks)
      if (!level || task.Level == *level) results.push_back(task.Result);
    return FitRatings(int32_t(players.size()), results);
  };
  const std::vector<TRating> overall = resultsOf(std::nullopt);
  nlohmann::ordered_json json;
  json["matches"] = matches;
  json["ratings"] = RatingsJson(players, overall);
  json["levels"] = nlohmann::ordered_json::object();
  std::vector<std::vector<TRating>> perLevel;
  for (size_t l = 0; l < levels.size(); ++l) {
    perLevel.push_back(resultsOf(l));
    json["levels"][levels[l]] = RatingsJson(players, perLevel.back());
  }
  nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
  for (const TTask& task : tasks)
    pairs.push_back({{"level", levels[task.Level]},
                     {"players", {players[size_t(task.A)], players[size_t(task.B)]}},
                     {"wins", {task.Result.WinsA, task.Result.WinsB}},
                     {"draws", task.Result.Draws}});
  json["pairings"] = pairs;
  out << json.dump() << "\n\n";

  // The table: a row per player, its rating overall and on each level.
  auto cell = [](const TRating& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f (%.0f to %.0f)", r.Elo, r.Low, r.High);
    return std::string(text);
  };
  out << "| player | all levels |";
  for (const std::string& level : levels) out << " " << level << " |";
  out << "\n|---|---|";
  for (size_t l = 0; l < levels.size(); ++l) out << "---|";
  out << "\n";
  for (size_t i = 0; i < players.size(); ++i) {
    out << "| " << players[i] << " | " << cell(overall[i]) << " |";
    for (size_t l = 0; l < levels.size(); ++l) out << " " << cell(perLevel[l][i]) << " |";
    out << "\n";
  }
}

const TRegisterCommand kLadder(
    {"ladder",
     "--players P,P,... --levels L,L,... --matches N [--data DIR] [--seed S] [--jobs J]",
     0,
     {},
     RunLadder,
     {"--players", "--levels", "--matches", "--data", "--seed", "--jobs"}});

}  // namespace

}  // namespace bb::tool
