// The simulator's speed: frames of a busy match (both players walking the Classic level and
// laying bombs all the time, boxes breaking, power-ups, fire) run through the real form on the
// headless backend, screenshots off. The counter "x_real_time" is how many times faster than
// the game's own 16 ms a frame that is; "frames_per_s" the raw rate (both per CPU second). A
// match that ends is set up again outside the timing ("matches" counts them); "fire_seen" adds up
// the fire pieces burning in every 64th frame, to show the match was busy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/simulation.h"
#include "platform/keys.h"

namespace bb {
namespace {

constexpr uint32_t kFrameMs = 16;

// Both players hold their bomb keys and turn every few frames (different periods, so they
// wander rather than shuttle), for as long as any match lasts.
std::vector<TKeyEvent> BusyScript() {
  const uint16_t walk1[] = {vk::Letter('G'), vk::Letter('F'), vk::Letter('D'), vk::Letter('R')};
  const uint16_t walk2[] = {vk::Left, vk::Up, vk::Right, vk::Down};
  std::vector<TKeyEvent> script = {{0, true, vk::Letter('A')}, {0, true, vk::Slash}};
  constexpr int32_t kFrames = 200000;
  for (int32_t frame = 0, turn = 0; frame < kFrames; frame += 23, ++turn) {
    if (turn > 0) script.push_back({frame, false, walk1[(turn - 1) % 4]});
    script.push_back({frame, true, walk1[turn % 4]});
  }
  for (int32_t frame = 0, turn = 0; frame < kFrames; frame += 31, ++turn) {
    if (turn > 0) script.push_back({frame, false, walk2[(turn - 1) % 4]});
    script.push_back({frame, true, walk2[turn % 4]});
  }
  std::stable_sort(script.begin(), script.end(),
                   [](const TKeyEvent& a, const TKeyEvent& b) { return a.Frame < b.Frame; });
  return script;
}

std::unique_ptr<TSimulation> NewMatch(const std::vector<TKeyEvent>& script, uint64_t seed) {
  TSimSetup setup;
  setup.Game.DataDir = BB_BINARY_DIR;
  setup.Game.Seed = seed;
  setup.Game.FrameMs = kFrameMs;
  setup.Level = "Classic";
  setup.Name1 = "Ann";
  setup.Name2 = "Bob";
  return std::make_unique<TSimulation>(setup, script);
}

void BM_SimBusyMatch(benchmark::State& state) {
  const std::vector<TKeyEvent> script = BusyScript();
  uint64_t seed = 1;
  auto sim = NewMatch(script, seed);
  int64_t frames = 0, explosions = 0;
  for (auto _ : state) {
    if (!sim->PlayFrame() || sim->GameState() != kStatePlaying) {
      state.PauseTiming();
      sim = NewMatch(script, ++seed);
      state.ResumeTiming();
      continue;
    }
    ++frames;
    if (state.thread_index() == 0 && frames % 64 == 0)
      explosions += int64_t(sim->State().Fire.size());
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(double(frames) * kFrameMs / 1000.0, benchmark::Counter::kIsRate);
  state.counters["matches"] = double(seed);
  state.counters["fire_seen"] = double(explosions);
}
BENCHMARK(BM_SimBusyMatch)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace bb
