// What a tick costs with more players: the match alone (TMatch::Tick with one command per seat,
// nothing drawn) on the Classic level, which starts four, with 2, 3 and 4 seats filled.
//  - BM_SeatsScriptedTick/seats:N: every seat holds its bomb key and turns every few ticks (a
//    period of its own, so the players wander rather than shuttle); each iteration is one tick.
//  - BM_SeatsComputerTick/seats:N: every seat is a hard computer; each iteration is one tick with
//    every seat's decision before it. "tick_us" is the tick's own processor time, "decide_us" a
//    decision's (per seat), both means over the run. Hard computers seldom end a match, so each
//    match is played for its first minute, and the run samples several.
// "ticks_per_s" is the rate per CPU second of what an iteration does. A match that ends (or
// reaches ten minutes) is set up again outside the timing with the next seed; "matches" counts
// them, "players_left" is the mean number of players standing per tick, to show how busy it was.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/data_paths.h"
#include "bot/command_source.h"
#include "game/match.h"
#include "game/player.h"
#include "platform/cpu_clock.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"

namespace bb {
namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int64_t kLongestMatch = 37500;  // ten minutes of 16 ms ticks
constexpr int64_t kComputerMinute = 3750;

struct TLoaded {
  TLoaded() {
    ReadArchiveFile(Images, BB_BINARY_DIR);
    Images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
    Level = LoadLevelFile(FindLevelFile(LevelFolders(BB_BINARY_DIR, {}), "Classic.map"));
  }
  TPictureCollection Images;
  TLevel Level;
};

TLoaded& Loaded() {
  static TLoaded loaded;
  return loaded;
}

std::unique_ptr<TMatch> NewMatch(int32_t seats, uint64_t seed) {
  TLoaded& loaded = Loaded();
  const std::vector<TPoint> starts = loaded.Level.Starts();
  if (int32_t(starts.size()) < seats) throw std::runtime_error("Classic does not start four");
  TMatchSetup setup;
  setup.Map = loaded.Level.Grid;
  setup.StartPos = loaded.Level.Start;
  setup.MoreStarts.assign(starts.begin() + kMinSeats, starts.begin() + seats);
  setup.Random.Seed(seed);
  return std::make_unique<TMatch>(loaded.Images, std::move(setup));
}

int32_t PlayersLeft(const TMatch& match) {
  int32_t left = 0;
  for (int32_t seat = 0; seat < match.Seats(); ++seat)
    if (const TPlayerSprite* player = match.Player(seat); player && !player->Defeated) ++left;
  return left;
}

// Seat s's scripted command at tick t: the bomb held, one direction at a time.
TPlayerCommand Scripted(int32_t seat, int64_t tick) {
  constexpr std::array<int64_t, kMaxSeats> kPeriods = {23, 31, 37, 29};
  const int64_t turn = tick / kPeriods[size_t(seat)] + seat;
  TPlayerCommand command;
  command.Bomb = true;
  switch (turn % 4) {
    case 0:
      command.Right = true;
      break;
    case 1:
      command.Down = true;
      break;
    case 2:
      command.Left = true;
      break;
    default:
      command.Up = true;
      break;
  }
  return command;
}

void SetCounters(benchmark::State& state, int64_t ticks, int64_t matches, int64_t playersSeen) {
  state.counters["ticks_per_s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
  state.counters["matches"] = double(matches);
  state.counters["players_left"] = ticks > 0 ? double(playersSeen) / double(ticks) : 0.0;
}

void BM_SeatsScriptedTick(benchmark::State& state) {
  const int32_t seats = int32_t(state.range(0));
  uint64_t seed = 1;
  auto match = NewMatch(seats, seed);
  std::vector<TPlayerCommand> commands(static_cast<size_t>(seats));
  int64_t ticks = 0, playersSeen = 0;
  for (auto _ : state) {
    if (match->Over() || match->Ticks() >= kLongestMatch) {
      state.PauseTiming();
      match = NewMatch(seats, ++seed);
      state.ResumeTiming();
    }
    for (int32_t seat = 0; seat < seats; ++seat)
      commands[size_t(seat)] = Scripted(seat, match->Ticks());
    match->Tick(kFrameMs, 1, commands);
    ++ticks;
    playersSeen += PlayersLeft(*match);
  }
  SetCounters(state, ticks, int64_t(seed), playersSeen);
}
BENCHMARK(BM_SeatsScriptedTick)
    ->ArgName("seats")
    ->DenseRange(kMinSeats, kMaxSeats)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

struct TComputerMatch {
  TComputerMatch(int32_t seats, uint64_t seed) : Match(NewMatch(seats, seed)) {
    for (int32_t seat = 0; seat < seats; ++seat)
      Players.push_back(bot::MakeCommandSource("computer:hard", seat, seed));
  }
  std::unique_ptr<TMatch> Match;
  std::vector<std::unique_ptr<bot::TCommandSource>> Players;
};

void BM_SeatsComputerTick(benchmark::State& state) {
  const int32_t seats = int32_t(state.range(0));
  uint64_t seed = 1;
  auto match = std::make_unique<TComputerMatch>(seats, seed);
  std::vector<TPlayerCommand> commands(static_cast<size_t>(seats));
  int64_t ticks = 0, playersSeen = 0, decisions = 0;
  uint64_t decideNanos = 0, tickNanos = 0;
  for (auto _ : state) {
    if (match->Match->Over() || match->Match->Ticks() >= kComputerMinute) {
      state.PauseTiming();
      match = std::make_unique<TComputerMatch>(seats, ++seed);
      state.ResumeTiming();
    }
    const uint64_t start = ThreadCpuNanos();
    for (int32_t seat = 0; seat < seats; ++seat)
      commands[size_t(seat)] = match->Players[size_t(seat)]->Decide(*match->Match);
    const uint64_t decided = ThreadCpuNanos();
    match->Match->Tick(kFrameMs, 1, commands);
    tickNanos += ThreadCpuNanos() - decided;
    decideNanos += decided - start;
    decisions += seats;
    ++ticks;
    playersSeen += PlayersLeft(*match->Match);
  }
  SetCounters(state, ticks, int64_t(seed), playersSeen);
  state.counters["tick_us"] = ticks > 0 ? double(tickNanos) / 1000.0 / double(ticks) : 0.0;
  state.counters["decide_us"] =
      decisions > 0 ? double(decideNanos) / 1000.0 / double(decisions) : 0.0;
}
BENCHMARK(BM_SeatsComputerTick)
    ->ArgName("seats")
    ->DenseRange(kMinSeats, kMaxSeats)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace bb
