// The side panel's power-up box as the extended set draws it every play frame: the box's rows
// painted over, eight pictures from the real "legend" sheet and eight names (cached texts, so the
// counter "rasterised" stays 0), against the floor of one memcpy of the frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "app/headless_game.h"
#include "app/side_panel.h"
#include "bench/bench_floor.h"

namespace bb {
namespace {

void BM_ExtendedPowerUpBox(benchmark::State& state) {
  THeadlessOptions options;
  options.DataDir = BB_BINARY_DIR;
  auto game = std::make_unique<THeadlessGame>(options);
  game->Start();
  TFormMain& form = game->Form();
  TTextCanvas& canvas = form.DXDraw.Canvas();
  TSurface& surface = form.DXDraw.Surface();
  const TPictureCollectionItem& legend = form.FindImage("legend");
  DrawExtendedPowerUps(canvas, surface, legend);  // every name drawn once before timing
  const size_t rasterisedBefore = canvas.Fonts().RasterisedCount();
  for (auto _ : state) {
    DrawExtendedPowerUps(canvas, surface, legend);
    benchmark::DoNotOptimize(std::as_const(surface).Pixels());
    benchmark::ClobberMemory();
  }
  state.counters["rasterised"] = double(canvas.Fonts().RasterisedCount() - rasterisedBefore);
  state.counters["memcpy_frames"] = MemcpyFramesCounter();
}
BENCHMARK(BM_ExtendedPowerUpBox)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bb
