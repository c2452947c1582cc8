// The text canvas per frame: the play screen's help line (cached text), a player's hit-point
// block, the title screen's three controls, and the cost of rasterising a string not seen
// before (what the cache saves).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/color.h"
#include "platform/headless_backend.h"
#include "platform/text_canvas.h"
#include "ui/widgets.h"

namespace bb {
namespace {

constexpr const char* kHelpLine =
    "P1按键: 上(R) 下(F) 左(D) 右(G) 放雷(A)  P2按键: 上(↑) 下(↓) 左(←) 右(→) 放雷(/)";

void BM_TextOutCachedHelpLine(benchmark::State& state) {
  auto fonts = TFontRenderer::CreateDefault();
  TSurface screen(800, 600);
  TTextCanvas canvas(screen, *fonts);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clWhite;
  for (auto _ : state) {
    canvas.TextOut(150, 15, kHelpLine);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextOutCachedHelpLine);

void BM_HitPointBlock(benchmark::State& state) {
  auto fonts = TFontRenderer::CreateDefault();
  TSurface screen(800, 600);
  TTextCanvas canvas(screen, *fonts);
  for (auto _ : state) {
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Font.Color = clBlue;
    canvas.Pen = {clBlack, 1};
    canvas.Rectangle(99, 89, 121, 93);
    canvas.Pen.Color = clRed;
    canvas.Rectangle(100, 90, 120, 92);
    canvas.TextOut(100, 78, "HP:10");
    canvas.Release();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HitPointBlock);

void BM_TitleControlsDraw(benchmark::State& state) {
  auto fonts = TFontRenderer::CreateDefault();
  THeadlessBackend backend;
  TSurface screen(800, 600);
  TTextCanvas canvas(screen, *fonts);
  TControlSet controls(backend);
  TEdit edit1, edit2;
  TComboBox combo;
  edit1.Bounds = {336, 448, 525, 468};
  edit1.Text = "张三 player one";
  edit2.Bounds = {336, 476, 525, 496};
  edit2.Text = "李四";
  combo.Bounds = {336, 528, 525, 548};
  combo.Items = {"level1", "沙漠"};
  combo.ItemIndex = 0;
  controls.Add(edit1);
  controls.Add(edit2);
  controls.Add(combo);
  edit1.SetFocus();
  for (auto _ : state) {
    controls.Draw(canvas);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TitleControlsDraw);

// Each iteration a string the renderer has not seen: the price of a cache miss.
void BM_RasteriseNewString(benchmark::State& state) {
  auto fonts = TFontRenderer::CreateDefault();
  int64_t n = 0;
  std::string text;
  for (auto _ : state) {
    text = "FPS: " + std::to_string(++n) + " ESC 退出";
    benchmark::DoNotOptimize(fonts->Render(12, text).Width);
  }
}
BENCHMARK(BM_RasteriseNewString)->Iterations(5000);

}  // namespace
}  // namespace bb
