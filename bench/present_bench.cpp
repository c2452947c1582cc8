// Presenting through the real SDL backend (needs a display, e.g. a private Xvfb; skipped
// without one): one changed 800 x 600 frame shown in the window (only its changed row, or the
// whole frame), against the floor of one frame memcpy. Also what the renderer and the font renderer
// add to resident memory (run each on its own, --benchmark_filter, for a clean figure: the first
// use in a process pays).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/bench_floor.h"
#include "platform/sdl_backend.h"
#include "platform/text_canvas.h"

namespace bb {
namespace {

// Resident memory of this process in MiB (VmRSS).
double ResidentMiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmRSS: %lf kB", &kib) == 1) break;
  std::fclose(status);
  return kib / 1024;
}

std::unique_ptr<IBackend> OpenWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb: make perf)");
    return nullptr;
  }
  try {
    auto backend = CreateSdlBackend(TSdlOptions{});
    backend->OpenVideo(800, 600, false);
    return backend;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return nullptr;
  }
}

// Google Benchmark runs a function several times; memory is the first run's (the later ones
// find the libraries in place).
double FirstDelta(double& slot, double delta) {
  if (slot < 0) slot = delta;
  return slot;
}

// One pixel of row 300 changes each frame. Arg 0: the backend is told which row changed, as the
// display tells it; arg 1: it is given the whole frame, as after a set-up.
void BM_SdlPresentChangedFrame(benchmark::State& state) {
  static double firstDelta = -1;
  const double before = ResidentMiB();
  auto backend = OpenWindow(state);
  if (!backend) return;
  TSurface frame(800, 600);
  frame.Fill(0x18E3);
  backend->Present(frame);
  const double after = ResidentMiB();
  const bool whole = state.range(0) != 0;
  uint16_t value = 0;
  for (auto _ : state) {
    ++value;
    frame.SetPixel(value % 800, 300, value);
    if (whole) {
      backend->Present(frame);
    } else {
      backend->Present(frame, 300, 301);
    }
  }
  state.counters["memcpy_frames"] = MemcpyFramesCounter();
  state.counters["window_and_renderer_MiB"] = FirstDelta(firstDelta, after - before);
}
BENCHMARK(BM_SdlPresentChangedFrame)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The font renderer with every string a play frame draws.
void BM_FontRendererMemory(benchmark::State& state) {
  static double firstDelta = -1;
  const double before = ResidentMiB();
  auto fonts = TFontRenderer::CreateDefault();
  const char* texts[] = {
      "FPS: 62 ESC 退出 ALT+ENTER 全屏幕/窗口切换",
      "P1按键: 上(R) 下(F) 左(D) 右(G) 放雷(A)  P2按键: 上(↑) 下(↓) 左(←) 右(→) 放雷(/)",
      "砰砰屋 BangBang - 一台电脑，两个玩家", "美术、关卡与程序：砰砰屋制作组", "HP:10"};
  for (const char* text : texts) fonts->Render(12, text);
  const double after = ResidentMiB();
  for (auto _ : state)
    for (const char* text : texts) benchmark::DoNotOptimize(fonts->Render(12, text).Width);
  state.counters["font_MiB"] = FirstDelta(firstDelta, after - before);
}
BENCHMARK(BM_FontRendererMemory);

}  // namespace
}  // namespace bb
