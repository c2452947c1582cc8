// The cost of presenting: a frame identical to the last one is compared and skipped; a
// changed one is compared, handed to the backend and kept. Also one input snapshot.
#include <benchmark/benchmark.h>

#include "platform/display.h"
#include "platform/headless_backend.h"
#include "platform/input.h"
#include "platform/keys.h"

namespace bb {
namespace {

void BM_FlipIdenticalFrame(benchmark::State& state) {
  THeadlessBackend backend;
  TBlankFontRenderer fonts;
  TDisplay display(backend, fonts);
  display.Initialize();
  display.Surface().Fill(0x1234);
  display.Flip();
  for (auto _ : state) benchmark::DoNotOptimize(display.Flip());
}
BENCHMARK(BM_FlipIdenticalFrame);

void BM_FlipChangedFrame(benchmark::State& state) {
  THeadlessBackend backend;
  TBlankFontRenderer fonts;
  TDisplay display(backend, fonts);
  display.Initialize();
  uint16_t value = 0;
  for (auto _ : state) {
    // The change sits in the last pixel, so the comparison runs over the whole buffer.
    display.Surface().SetPixel(TDisplay::kWidth - 1, TDisplay::kHeight - 1, ++value);
    benchmark::DoNotOptimize(display.Flip());
  }
}
BENCHMARK(BM_FlipChangedFrame);

void BM_InputUpdate(benchmark::State& state) {
  THeadlessBackend backend;
  TInput input(backend);
  backend.SetKey(vk::Letter('J'), true);
  for (auto _ : state) {
    input.Update();
    benchmark::DoNotOptimize(input.KeyDown(vk::Letter('J')));
  }
}
BENCHMARK(BM_InputUpdate);

}  // namespace
}  // namespace bb
