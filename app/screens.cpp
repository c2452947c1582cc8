// What the frame draws in each state: the title screen, the play screen with its help block and
// hit-point bars, and the result screen.
#include <cmath>
#include <string>

#include "app/form_main.h"
#include "game/player.h"

namespace bb {

namespace {

// Cuts towards zero, so -0.5 becomes 0 where rounding down would give -1.
int32_t Trunc(double value) { return int32_t(std::trunc(value)); }

constexpr const char* kKeyHelp =
    "P1按键: 上(R) 下(F) 左(D) 右(G) 放雷(A)  P2按键: 上(↑) 下(↓) 左(←) 右(→) 放雷(/)";
constexpr const char* kCreditLeft = "砰砰屋 BangBang - 一台电脑，两个玩家";
constexpr const char* kCreditRight = "美术、关卡与程序：砰砰屋制作组";

}  // namespace

void TFormMain::DrawTitleScreen() { FindImage("title").DrawPattern(DXDraw.Surface(), 0, 0, 0); }

// Steps the match first, then draws the sprites before the help text and the hit-point bars, so
// that those end up on top.
void TFormMain::DrawPlayFrame(int32_t lag) {
  // Stepping draws nothing, so the frame picture may go down after it, together with the tiles.
  DXSpriteEngine.Update(lag);
  {
    // Compose gets the engine only when it renders, and null otherwise. The inner block keeps the
    // composed ground alive through Render and ends it before Purge.
    const TGroundLayer::TComposed ground = Ground.Compose(
        DXDraw.Surface(), FindImage("Frame"), DXSpriteEngine.Renders() ? &DXSpriteEngine.Engine : nullptr);
    DXSpriteEngine.Render();
  }
  DXSpriteEngine.Purge();
  DrawHelpBlock();
  if (FPlayer1) DrawHitPoints(*FPlayer1);
  if (FPlayer2) DrawHitPoints(*FPlayer2);
}

void TFormMain::DrawHelpBlock() {
  TTextCanvas& canvas = DXDraw.Canvas();
  canvas.Brush.Style = TBrushStyle::Clear;
  // A fresh font drops the size and colour an earlier drawing set on the canvas, such as the
  // result screen's size 12.
  canvas.Font = TFont{};
  canvas.Font.Color = clWhite;
  canvas.TextOut(150, 2,
                 "FPS: " + std::to_string(Application.Timer.FramesPerSecond()) +
                     " ESC 退出 ALT+ENTER 全屏幕/窗口切换");
  canvas.TextOut(150, 15, kKeyHelp);
  canvas.TextOut(50, 577, kCreditLeft);
  canvas.TextOut(300, 577, kCreditRight);
  canvas.Release();
}

// Reads the position from Body without a check, so the player must have one.
void TFormMain::DrawHitPoints(TPlayerSprite& player) {
  const double x = player.Body->X, y = player.Body->Y;
  const int32_t h = player.HitPoints;
  TTextCanvas& canvas = DXDraw.Canvas();
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clBlue;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = clBlack;
  // The bar is two pixels wide per hit point. With x 100, y 200 and 50 hit points, the black frame
  // runs from 99,189 to 201,193 and the red bar from 100,190 to 200,192, one pixel inside it all
  // round.
  canvas.Rectangle(Trunc(x - 1), Trunc(y - 11), Trunc(2.0 * h + x + 1), Trunc(y - 11 + 4));
  canvas.Pen.Color = clRed;
  canvas.Rectangle(Trunc(x), Trunc(y - 10), Trunc(2.0 * h + x), Trunc(y - 10 + 2));
  canvas.TextOut(Trunc(x), Trunc(y - 9 - 13), "HP:" + std::to_string(h));
  canvas.Release();
}

void TFormMain::DrawResultScreen() {
  // Besides drawing, this screen sets Stopped on whichever players exist, and does so again on
  // every call.
  if (FPlayer1) FPlayer1->Stopped = true;
  if (FPlayer2) FPlayer2->Stopped = true;
  TSurface& surface = DXDraw.Surface();
  FindImage("dialog").DrawPattern(surface, 100, 100, 0);
  TTextCanvas& canvas = DXDraw.Canvas();
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clRed;
  canvas.Font.SetSize(12);
  TPictureCollectionItem& flag = FindImage("flag");
  const auto line = [&](TPlayerSprite* player, const std::string& name, int32_t textY, int32_t flagY) {
    // Each side is judged alone: a missing player reads as a winner, and two defeated players both
    // read as losers.
    const bool defeated = player && player->Defeated;
    canvas.TextOut(120, textY, name + (defeated ? " 失败！" : " 胜利！"));
    flag.DrawPattern(surface, 120, flagY, defeated ? 1 : 0);
  };
  line(FPlayer1, Edit1.Text, 130, 150);
  line(FPlayer2, Edit2.Text, 210, 230);
  canvas.Release();
}

}  // namespace bb
