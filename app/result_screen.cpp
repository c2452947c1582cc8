#include "app/result_screen.h"

#include "app/screens.h"
#include "platform/keys.h"
#include "texts/texts.h"
#include "ui/message_box.h"

namespace bb {

void DrawResultScreen(TSurface& surface, TTextCanvas& canvas, TPictureCollection& images,
                      const TPlayerSprite* player1, const TPlayerSprite* player2,
                      const std::string& name1, const std::string& name2) {
  images.FindImage("dialog").DrawPattern(surface, 100, 100, 0);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clRed;
  canvas.Font.SetSize(12);
  TPictureCollectionItem& flag = images.FindImage("flag");
  const auto line = [&](const TPlayerSprite* player, const std::string& name, int32_t textY,
                        int32_t flagY) {
    const bool defeated = player && player->Defeated;
    canvas.TextOut(120, textY, Text(defeated ? TTextId::Lost : TTextId::Won, {name}));
    flag.DrawPattern(surface, 120, flagY, defeated ? 1 : 0);
  };
  line(player1, name1, 130, 150);
  line(player2, name2, 210, 230);
  canvas.Release();
}

void DrawRematchOffer(TTextCanvas& canvas, const TRect& button, const std::string& name1,
                      const std::string& name2, const std::array<int32_t, 2>& tally) {
  canvas.Font = TFont{};
  canvas.Font.SetSize(12);
  canvas.Pen.Width = 2;
  canvas.Pen.Color = RGB(140, 90, 40);
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = RGB(250, 236, 200);
  canvas.Rectangle(button.Left, button.Top, button.Right, button.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = RGB(120, 60, 20);
  canvas.TextOut(button.Left + 14, button.Top + 6, Text(TTextId::Rematch));
  canvas.Font.Color = clWhite;
  // Names of any length: the line stops at the screen's edge with "…".
  const int32_t left = button.Right + 16;
  canvas.TextOut(left, button.Top + 6,
                 FitToWidth(canvas.Fonts(), canvas.Font.PixelHeight(),
                            Text(TTextId::Tally, {name1, std::to_string(tally[0]),
                                                  std::to_string(tally[1]), name2}),
                            800 - 10 - left));
  canvas.Release();
}

void TResultScreen::KeyDown(uint16_t key, TShiftState shift) {
  if (key == vk::Return) host_.Close();
  if (key == vk::Space && !shift.Alt) host_.Rematch();
}

void TResultScreen::MouseUp(TMouseButton, int32_t x, int32_t y) {
  if (Contains(kRematchButton, x, y)) host_.Rematch();
}

void TResultScreen::Update(int32_t lag) { host_.Session().ResultFrame(host_.Now(), lag); }

void TResultScreen::Draw() {
  TMatch* match = host_.Session().Match();
  TDisplay& display = parts_.DXDraw;
  DrawResultScreen(display.Surface(), display.Canvas(), parts_.Images,
                   match ? match->Player(0) : nullptr, match ? match->Player(1) : nullptr,
                   parts_.Edit1.Text, parts_.Edit2.Text);
  // The offer names the first two seats' wins.
  const std::vector<int32_t>& tally = host_.Session().Tally();
  DrawRematchOffer(display.Canvas(), kRematchButton, parts_.Edit1.Text, parts_.Edit2.Text,
                   {tally[0], tally[1]});
}

}  // namespace bb
