// What rollback costs the game: saving the whole match in the middle of a busy game (the Classic
// level after ten seconds of both players walking and bombing), putting it back, its checksum
// (of the saved match and of the match as it stands), and the deepest correction: putting it back
// and playing eight ticks again. A networked match saves and sums every tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/simulation.h"
#include "game/match_snapshot.h"
#include "platform/keys.h"

namespace bb {
namespace {

std::unique_ptr<TSimulation> BusyMatch() {
  std::vector<TKeyEvent> script = {{0, true, vk::Letter('A')}, {0, true, vk::Slash}};
  const uint16_t walk1[] = {vk::Letter('G'), vk::Letter('F'), vk::Letter('D'), vk::Letter('R')};
  const uint16_t walk2[] = {vk::Left, vk::Up, vk::Right, vk::Down};
  for (int32_t frame = 0, turn = 0; frame < 2000; frame += 23, ++turn) {
    if (turn > 0) script.push_back({frame, false, walk1[(turn - 1) % 4]});
    script.push_back({frame, true, walk1[turn % 4]});
  }
  for (int32_t frame = 0, turn = 0; frame < 2000; frame += 31, ++turn) {
    if (turn > 0) script.push_back({frame, false, walk2[(turn - 1) % 4]});
    script.push_back({frame, true, walk2[turn % 4]});
  }
  std::stable_sort(script.begin(), script.end(),
                   [](const TKeyEvent& a, const TKeyEvent& b) { return a.Frame < b.Frame; });
  TSimSetup setup;
  setup.Game.DataDir = BB_BINARY_DIR;
  setup.Game.Seed = 3;
  setup.Level = "Classic";
  setup.Name1 = "Ann";
  setup.Name2 = "Bob";
  auto sim = std::make_unique<TSimulation>(setup, script);
  for (int i = 0; i < 600 && sim->PlayFrame(); ++i) {
  }
  return sim;
}

void BM_MatchSnapshotSave(benchmark::State& state) {
  auto sim = BusyMatch();
  TMatchSnapshot snapshot;
  for (auto _ : state) snapshot.Save(*sim->Match());
  state.counters["sprites"] = double(snapshot.SpriteCount());
}
BENCHMARK(BM_MatchSnapshotSave)->Unit(benchmark::kMicrosecond);

void BM_MatchSnapshotRestore(benchmark::State& state) {
  auto sim = BusyMatch();
  TMatchSnapshot snapshot;
  snapshot.Save(*sim->Match());
  for (auto _ : state) snapshot.Restore(*sim->Match());
  state.counters["sprites"] = double(snapshot.SpriteCount());
}
BENCHMARK(BM_MatchSnapshotRestore)->Unit(benchmark::kMicrosecond);

void BM_MatchSnapshotChecksum(benchmark::State& state) {
  auto sim = BusyMatch();
  TMatchSnapshot snapshot;
  snapshot.Save(*sim->Match());
  for (auto _ : state) benchmark::DoNotOptimize(snapshot.Checksum());
}
BENCHMARK(BM_MatchSnapshotChecksum)->Unit(benchmark::kMicrosecond);

// The sum of the match as it stands, walked without saving it: what rollback pays after each tick.
void BM_MatchChecksumAsItStands(benchmark::State& state) {
  auto sim = BusyMatch();
  for (auto _ : state) benchmark::DoNotOptimize(MatchChecksum(*sim->Match()));
}
BENCHMARK(BM_MatchChecksumAsItStands)->Unit(benchmark::kMicrosecond);

// The deepest correction: back eight ticks, then eight ticks again (walking and bombing, no
// drawing), each saved and summed as the session does.
void BM_MatchRollbackEightTicks(benchmark::State& state) {
  auto sim = BusyMatch();
  TMatch& match = *sim->Match();
  TMatchSnapshot start, each;
  start.Save(match);
  const TPlayerCommand walk = TPlayerCommand::FromBits(8), bomb = TPlayerCommand::FromBits(16 | 1);
  for (auto _ : state) {
    start.Restore(match);
    for (int t = 0; t < 8; ++t) {
      each.Save(match);
      const TPlayerCommand commands[] = {t % 3 ? walk : bomb, t % 2 ? walk : bomb};
      match.Tick(16, 1, commands);
      benchmark::DoNotOptimize(each.Checksum());
    }
  }
}
BENCHMARK(BM_MatchRollbackEightTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bb
