// The play screen over the match's own picture: the help block and the hit-point bars.
#include <cmath>
#include <string>

#include "app/screens.h"

namespace bb {

namespace {

// Cuts toward zero, so 10.9 gives 10 and -0.5 gives 0. Positions are added up as doubles and cut
// only at the end.
int32_t Trunc(double value) { return int32_t(std::trunc(value)); }

constexpr const char* kCreditLeft = "砰砰屋 BangBang - 一台电脑，两个玩家";
constexpr const char* kCreditRight = "美术、关卡与程序：砰砰屋制作组";

}  // namespace

void DrawPlayHelp(TTextCanvas& canvas, int32_t framesPerSecond, const std::string& keyHelp) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clWhite;
  canvas.TextOut(150, 2,
                 "FPS: " + std::to_string(framesPerSecond) + " ESC 退出 ALT+ENTER 全屏幕/窗口切换");
  canvas.TextOut(150, 15, keyHelp);
  canvas.TextOut(50, 577, kCreditLeft);
  canvas.TextOut(300, 577, kCreditRight);
  canvas.Release();
}

// Draws a bar that follows the body and is two pixels wide per hit point. player.Body is used
// without a check, so it must be set.
void DrawHitPoints(TTextCanvas& canvas, const TPlayerSprite& player) {
  const double x = player.Body->X, y = player.Body->Y;
  const int32_t h = player.HitPoints;
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clBlue;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = clBlack;
  // The black frame lies one pixel outside the red bar. At x 100, y 50 with 30 hit points it spans
  // 99 to 161 across and 39 to 43 down, and the red one 100 to 160 and 40 to 42.
  canvas.Rectangle(Trunc(x - 1), Trunc(y - 11), Trunc(2.0 * h + x + 1), Trunc(y - 11 + 4));
  canvas.Pen.Color = clRed;
  canvas.Rectangle(Trunc(x), Trunc(y - 10), Trunc(2.0 * h + x), Trunc(y - 10 + 2));
  canvas.TextOut(Trunc(x), Trunc(y - 9 - 13), "HP:" + std::to_string(h));
  canvas.Release();
}

void DrawPauseNotice(TTextCanvas& canvas) {
  canvas.Font = TFont{};
  canvas.Font.SetSize(14);
  canvas.Pen.Width = 2;
  canvas.Pen.Color = clWhite;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = clBlack;
  canvas.Rectangle(300, 270, 500, 330);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clWhite;
  canvas.TextOut(330, 280, "暂停");
  // A fresh font drops the size set for the heading, and the colour with it, so white is set
  // again.
  canvas.Font = TFont{};
  canvas.Font.Color = clWhite;
  canvas.TextOut(330, 306, "按 P 继续");
  canvas.Release();
}

void DrawRoundTrip(TTextCanvas& canvas, uint32_t roundTripMs) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clWhite;
  canvas.TextOut(700, 2, "RTT " + std::to_string(roundTripMs) + " ms");
  canvas.Release();
}

// The text starts at y 34, below the address box, which ends at y 28.
void DrawNetStatus(TTextCanvas& canvas, const std::string& text) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clBlack;
  canvas.TextOut(10, 34, text);
  canvas.Release();
}

}  // namespace bb
