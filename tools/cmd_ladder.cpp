// ladder: every pairing of the players given (or with --seats 3 or 4, every group of that many in
// a free-for-all, rated by places: in each match the better placed of each pair wins), on every
// level given, N matches each with the players moved a seat on every match, and the ratings
// fitted to the results (the Bradley-Terry model on the Elo scale, the weakest player at 0, each
// with its 95 % interval), overall and per level; printed as one line of JSON and then a table.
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
#include "game/game_hub.h"
#include "platform/files.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "tools/commands.h"
#include "tools/ladder_fit.h"

namespace bb::tool {

namespace {

// Upper bound for --jobs. Every worker loads its own copy of the pictures, so memory grows with
// the number of workers.
constexpr int32_t kMaxJobs = 64;

// An absent option gives nullopt, so the caller picks the default. A repeated one is an error
// instead of the last value winning.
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

// Keeps the order given, because a position in the result serves as the player's or level's number
// from here on.
std::vector<std::string> List(const std::string& text, const std::string& option) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty()) throw TUsageError(option + " has an empty entry: " + text);
    // A player listed twice would be rated as two separate players, and a level listed twice would
    // share one key in the JSON.
    if (std::find(items.begin(), items.end(), item) != items.end())
      throw TUsageError(option + " names " + item + " twice");
    items.push_back(item);
  }
  return items;
}

// One duel of the ladder: some of the players on a level, and what each pair of them gave (the
// better place wins, an equal one is a draw).
struct TTask {
  // Index into levels, and equally into levelFiles and moreStarts.
  size_t Level;
  // Indices into players, ascending. The position within this list, not the player's number, is
  // what indexes the places of a match.
  std::vector<int32_t> Members;
  // Empty until a worker has played the duel, then one entry per pair: three for a group of three.
  // A is below B in each, as Members ascends.
  std::vector<TPairResult> Pairs;
};

// Every choice of k of n players, in order.
void Choose(int32_t n, int32_t k, std::vector<int32_t>& chosen,
            std::vector<std::vector<int32_t>>& out) {
  // chosen is the scratch prefix of the recursion and is left as it was found. For n = 4 and k = 3
  // the output is 012, 013, 023, 123.
  if (int32_t(chosen.size()) == k) {
    out.push_back(chosen);
    return;
  }
  // Starting past the last choice keeps each group ascending, so the same players never appear
  // again in another order.
  for (int32_t i = chosen.empty() ? 0 : chosen.back() + 1; i < n; ++i) {
    chosen.push_back(i);
    Choose(n, k, chosen, out);
    chosen.pop_back();
  }
}

// Relies on ratings[i] belonging to players[i]. Values are rounded to one decimal: 123.46 becomes
// 1235 / 10 = 123.5.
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
      // The source made here is dropped. The call only tests the name, so that an unknown kind is
      // a usage error before any duel is played.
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
  int32_t seats = kMinSeats;
  if (const auto s = OneValue(args, "--seats")) {
    seats = ParseIntArgument(*s, "--seats");
    if (seats < kMinSeats || seats > kMaxSeats)
      throw TUsageError("--seats must be " + std::to_string(kMinSeats) + " to " +
                        std::to_string(kMaxSeats) + ": " + *s);
    // With more seats than players Choose would find no group, and there would be nothing to play.
    if (seats > int32_t(players.size()))
      throw TUsageError("--seats " + *s + " needs as many players");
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
  // Both vectors get one entry per level, in the order of levels. They are complete before the
  // workers start, which then only read them.
  std::vector<std::filesystem::path> levelFiles;
  std::vector<std::vector<TPoint>> moreStarts;
  for (const std::string& level : levels) {
    levelFiles.push_back(FindLevelFile(LevelFolders(dataDir, {}), level + ".map"));
    moreStarts.push_back(DuelMoreStarts(levelFiles.back(), seats));
  }

  std::vector<std::vector<int32_t>> groups;
  std::vector<int32_t> chosen;
  Choose(int32_t(players.size()), seats, chosen, groups);
  // The list must be complete before the threads start, since workers hold references into it and
  // growth could move the elements. Four players in three seats on two levels make 4 * 2 = 8
  // tasks.
  std::vector<TTask> tasks;
  for (size_t l = 0; l < levels.size(); ++l)
    for (const auto& group : groups) tasks.push_back({l, group, {}});
  // Each worker keeps its own images and takes the next duel as it is free.
  std::mutex lock;
  // next and failure are shared by the workers and touched only under lock while they run.
  size_t next = 0;
  std::exception_ptr failure;
  auto work = [&] {
    // The try covers loading the pictures too, because an exception that escapes a thread's
    // function ends the whole program.
    try {
      TPictureCollection images;
      ReadArchiveFile(images, dataDir);
      images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
      for (;;) {
        size_t t;
        {
          std::lock_guard<std::mutex> guard(lock);
          // After a failure elsewhere a worker finishes the duel it is in and then stops here.
          if (failure || next >= tasks.size()) return;
          t = next++;
        }
        // No lock is needed for the task: each index is handed out once, so no two workers write
        // to the same element.
        TTask& task = tasks[t];
        TDuelSetup setup;
        for (int32_t member : task.Members) setup.Players.push_back(players[size_t(member)]);
        setup.Matches = matches;
        // Every duel gets the same seed, whichever worker takes it and in whatever order.
        setup.Seed = seed;
        setup.LevelFile = levelFiles[task.Level];
        setup.MoreStarts = moreStarts[task.Level];
        setup.Retime = false;
        const TDuelResult r = RunDuel(images, setup);
        const size_t k = task.Members.size();
        for (size_t a = 0; a < k; ++a)
          for (size_t b = a + 1; b < k; ++b) {
            TPairResult pair{task.Members[a], task.Members[b]};
            for (const TDuelMatch& m : r.Played) {
              // A lower place is better. Places 1, 3, 1 give the first member a win over the
              // second, a draw between first and third, and the third a win over the second.
              if (m.Places[a] < m.Places[b]) {
                ++pair.WinsA;
              } else if (m.Places[b] < m.Places[a]) {
                ++pair.WinsB;
              } else {
                ++pair.Draws;
              }
            }
            task.Pairs.push_back(pair);
          }
      }
    } catch (...) {
      std::lock_guard<std::mutex> guard(lock);
      // Only the first exception is kept; it is rethrown on the main thread after the joins.
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  // No more threads than tasks: 8 jobs for 3 duels start 3 workers.
  for (int32_t j = 0; j < std::min<int32_t>(jobs, int32_t(tasks.size())); ++j)
    workers.emplace_back(work);
  // Joining comes before failure and the tasks are read without the lock, as it makes the workers'
  // writes visible. Destroying a thread not yet joined would also end the program.
  for (std::thread& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);

  // Without a level the results of all levels go into one fit. A pair may occur several times in
  // the list, once for each group and level it met in.
  auto resultsOf = [&](std::optional<size_t> level) {
    std::vector<TPairResult> results;
    for (const TTask& task : tasks)
      if (!level || task.Level == *level)
        results.insert(results.end(), task.Pairs.begin(), task.Pairs.end());
    return FitRatings(int32_t(players.size()), results);
  };
  const std::vector<TRating> overall = resultsOf(std::nullopt);
  nlohmann::ordered_json json;
  json["matches"] = matches;
  json["seats"] = seats;
  json["ratings"] = RatingsJson(players, overall);
  json["levels"] = nlohmann::ordered_json::object();
  std::vector<std::vector<TRating>> perLevel;
  for (size_t l = 0; l < levels.size(); ++l) {
    // Each level is a fit of its own, so the overall rating is not an average of these.
    perLevel.push_back(resultsOf(l));
    json["levels"][levels[l]] = RatingsJson(players, perLevel.back());
  }
  nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
  // Each pair's results on each level, whichever groups they met in.
  for (size_t l = 0; l < levels.size(); ++l)
    for (int32_t a = 0; a < int32_t(players.size()); ++a)
      for (int32_t b = a + 1; b < int32_t(players.size()); ++b) {
        TPairResult sum{a, b};
        // With four players in three seats, players 0 and 1 meet in groups 012 and 013, so two
        // entries are added up here. Comparing A with a and B with b is enough, since both sides
        // have the lower index first.
        for (const TTask& task : tasks)
          for (const TPairResult& p : task.Pairs)
            if (task.Level == l && p.A == a && p.B == b) {
              sum.WinsA += p.WinsA;
              sum.WinsB += p.WinsB;
              sum.Draws += p.Draws;
            }
        pairs.push_back({{"level", levels[l]},
                         {"players", {players[size_t(a)], players[size_t(b)]}},
                         {"wins", {sum.WinsA, sum.WinsB}},
                         {"draws", sum.Draws}});
      }
  json["pairings"] = pairs;
  out << json.dump() << "\n\n";

  // The table: a row per player, its rating overall and on each level.
  auto cell = [](const TRating& r) {
    char text[64];
    // snprintf cuts the text to fit the buffer, so an extreme rating cannot write past it.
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
     "--players P,P,... --levels L,L,... --matches N [--seats K] [--data DIR] [--seed S] "
     "[--jobs J]",
     0,
     {},
     RunLadder,
     {"--players", "--levels", "--matches", "--seats", "--data", "--seed", "--jobs"}});

}  // namespace

}  // namespace bb::tool
