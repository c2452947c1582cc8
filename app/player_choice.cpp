/*
 * Maps a choice number to the texts and kinds it stands for: choice 0 is a person, choice n is row
 * n - 1 of bot::kStrengths. Labels, hint, kinds, names and stepping order are all built from that
 * table, so they have to follow its order.
 */
#include "app/player_choice.h"

#include "bot/strength.h"
#include "platform/color.h"
#include "texts/texts.h"

namespace bb {

namespace {

// "F3/F4 或点左边：人 / 电脑（简单 普通 困难）": every strength named.
std::string ChoiceHint() {
  std::string strengths;
  for (const bot::TStrengthRow& row : bot::kStrengths)
    strengths += (strengths.empty() ? "" : " ") + std::string(Text(row.Label));
  return Text(TTextId::ChoiceHint, {strengths});
}

}  // namespace

const std::vector<std::string>& PlayerChoiceLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> made = {std::string(Text(TTextId::ChoicePerson))};
    for (const bot::TStrengthRow& row : bot::kStrengths)
      made.push_back(Text(TTextId::ChoiceComputer, {Text(row.Label)}));
    return made;
  }();
  return labels;
}

std::string PlayerKindOf(int32_t choice) {
  // A negative number or one past the table gives "", the same answer as a person.
  if (choice <= 0 || size_t(choice) > bot::kStrengths.size()) return "";
  return bot::ComputerKind(bot::kStrengths[size_t(choice) - 1].Strength);
}

std::vector<int32_t> PlayerChoiceOrder(int32_t defaultStrength) {
  std::vector<int32_t> order = {0};
  const int32_t count = int32_t(bot::kStrengths.size());
  // defaultStrength is a row index from 0 up. With three rows and defaultStrength 1 the order is
  // 0, 2, 3, 1: the person, the default strength, then the rest, wrapping round.
  for (int32_t i = 0; i < count; ++i) order.push_back(1 + (defaultStrength + i) % count);
  return order;
}

std::string DefaultPlayerName(int32_t choice) {
  // This check also keeps the index below inside the table.
  if (PlayerKindOf(choice).empty()) return "";
  return Text(TTextId::ComputerName, {Text(bot::kStrengths[size_t(choice) - 1].Label)});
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
                 alone ? std::string(Text(TTextId::ChoiceHintAlone)) : ChoiceHint());
  canvas.Release();
}

}  // namespace bb
