/*
 * Turns a choice index into a label, a player kind and a default name, and draws the hint. kKinds
 * and the labels must keep the same order and length, since DefaultPlayerName checks the index
 * against kKinds and then uses it on the labels.
 */
#include "app/player_choice.h"

#include "platform/color.h"

namespace bb {

namespace {

constexpr std::array<const char*, 4> kKinds = {"", "computer:easy", "computer:normal",
                                               "computer:hard"};

}  // namespace

const std::vector<std::string>& PlayerChoiceLabels() {
  static const std::vector<std::string> labels = {"人", "电脑 简单", "电脑 普通", "电脑 困难"};
  return labels;
}

std::string PlayerKindOf(int32_t choice) {
  // Zero, negative and too large choices all give the empty kind, so 4 counts as a person just as
  // 0 does.
  return choice > 0 && size_t(choice) < kKinds.size() ? kKinds[size_t(choice)] : "";
}

std::string DefaultPlayerName(int32_t choice) {
  if (PlayerKindOf(choice).empty()) return "";
  // The label's second word: the strength.
  const std::string& label = PlayerChoiceLabels()[size_t(choice)];
  // The + 1 steps over the space, so "电脑 普通" gives "电脑（普通）".
  return "电脑（" + label.substr(label.find(' ') + 1) + "）";
}

void DrawPlayerChoiceHint(TTextCanvas& canvas, bool alone) {
  canvas.Font = TFont{};
  canvas.Pen.Width = 1;
  canvas.Pen.Color = RGB(200, 160, 90);
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = RGB(255, 248, 230);
  canvas.Rectangle(kPlayerChoiceHint.Left, kPlayerChoiceHint.Top, kPlayerChoiceHint.Right,
                   kPlayerChoiceHint.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = RGB(120, 80, 30);
  canvas.TextOut(kPlayerChoiceHint.Left + 6, kPlayerChoiceHint.Top + 4,
                 alone ? "F3/F4 或点左边换人；一人对电脑，两组按键都能用"
                       : "F3/F4 或点左边：人 / 电脑（简单 普通 困难）");
  canvas.Release();
}

}  // namespace bb
