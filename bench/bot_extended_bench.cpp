// The computer player's decision time under the extended rules: one hard computer deciding every
// tick of matches on the Classic level against a normal one, with the extended power-ups and a
// 60-second limit closing into sudden death, so that remote bombs, kicks, the disease and the
// closing arena all come up. Each iteration is one decision; the match starts again when it ends.
// The budget is the plain rules' (a mean of 0.1 ms); the counters give the worst decision's
// processor time and the most search work a decision did.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/data_paths.h"
#include "bot/command_source.h"
#include "bot/computer_player.h"
#include "game/match.h"
#include "platform/cpu_clock.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"

namespace bb {
namespace {

struct TExtendedMatch {
  explicit TExtendedMatch(TPictureCollection& images, const TMatchSetup& level, uint64_t seed) {
    TMatchSetup setup;
    setup.Map = level.Map;
    setup.StartPos = level.StartPos;
    setup.Random.Seed(seed);
    setup.Rules = ParseMatchRules("time=60,sudden_death=on,powerups=extended");
    Match = std::make_unique<TMatch>(images, std::move(setup));
    Hard = bot::MakeCommandSource("computer:hard", 0, seed);
    Normal = bot::MakeCommandSource("computer:normal", 1, seed);
  }
  std::unique_ptr<TMatch> Match;
  std::unique_ptr<bot::TCommandSource> Hard, Normal;
};

void BM_ComputerDecisionExtended(benchmark::State& state) {
  TPictureCollection images;
  ReadArchiveFile(images, BB_BINARY_DIR);
  images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  TMatchSetup level;
  LoadMapFile(FindLevelFile(LevelFolders(BB_BINARY_DIR, {}), "Classic.map"), level.Map,
              level.StartPos);
  uint64_t seed = 1;
  auto match = std::make_unique<TExtendedMatch>(images, level, seed);
  double worstMicros = 0;
  int64_t worstWork = 0;
  for (auto _ : state) {
    const auto& thinker = static_cast<const bot::TComputerPlayer&>(*match->Hard);
    const int64_t work = thinker.Work();
    const uint64_t start = ThreadCpuNanos();
    const TPlayerCommand hard = match->Hard->Decide(*match->Match);
    state.PauseTiming();
    worstMicros = std::max(worstMicros, double(ThreadCpuNanos() - start) / 1000.0);
    worstWork = std::max(worstWork, thinker.Work() - work);
    const TPlayerCommand commands[] = {hard, match->Normal->Decide(*match->Match)};
    match->Match->Tick(16, 1, commands);
    if (match->Match->Over() || match->Match->Ticks() >= 37500)
      match = std::make_unique<TExtendedMatch>(images, level, ++seed);
    state.ResumeTiming();
  }
  state.counters["worst_us"] = worstMicros;
  state.counters["worst_work"] = double(worstWork);
}
BENCHMARK(BM_ComputerDecisionExtended)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
}  // namespace bb
