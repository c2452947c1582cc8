/*
 * Holds which of three choices is lit and translates keys and mouse points into a choice. It
 * carries nothing out itself: Key and Click return the choice and the caller acts on it. One index
 * serves the button rectangles, kLabels and TPauseChoice, so the three must keep the same order.
 */
#include "app/pause_panel.h"

#include "platform/keys.h"
#include "texts/texts.h"
#include "ui/game_panel.h"

namespace bb {

namespace {

constexpr TTextId kLabels[] = {TTextId::PauseResume, TTextId::PauseToTitle, TTextId::PauseQuit};

std::optional<TPauseChoice> ButtonAt(int32_t x, int32_t y) {
  for (size_t i = 0; i < TPausePanel::kButtons.size(); ++i)
    if (Contains(TPausePanel::kButtons[i], x, y)) return TPauseChoice(i);
  return std::nullopt;
}

}  // namespace

std::optional<TPauseChoice> TPausePanel::Key(uint16_t key) {
  const int32_t count = int32_t(kButtons.size());
  // count is added first because % keeps the sign in C++: from Resume, (0 + 3 - 1) % 3 = 2 lights
  // Quit, where -1 % 3 would give -1.
  if (key == vk::Up) lit_ = TPauseChoice((int32_t(lit_) + count - 1) % count);
  if (key == vk::Down) lit_ = TPauseChoice((int32_t(lit_) + 1) % count);
  if (key == vk::Return || key == vk::Space) return lit_;
  return std::nullopt;
}

// Between the buttons the last light stays, so Enter still has a choice to take.
void TPausePanel::Hover(int32_t x, int32_t y) {
  if (const auto choice = ButtonAt(x, y)) lit_ = *choice;
}

std::optional<TPauseChoice> TPausePanel::Click(int32_t x, int32_t y) const {
  return ButtonAt(x, y);
}

void TPausePanel::Draw(TTextCanvas& canvas) const {
  canvas.Font = TFont{};
  panel::Panel(canvas, kBox);
  canvas.Font.SetSize(14);
  const TPoint title = canvas.TextExtent(Text(TTextId::Paused));
  panel::Line(canvas, (kBox.Left + kBox.Right - title.X) / 2, kBox.Top + 16, Text(TTextId::Paused),
              kBox.Width() - 20, panel::kGold);
  canvas.Font = TFont{};
  for (size_t i = 0; i < kButtons.size(); ++i)
    panel::Button(canvas, kButtons[i], Text(kLabels[i]), TPauseChoice(i) == lit_);
  const std::string_view hint = Text(TTextId::PauseKeys);
  const TPoint extent = canvas.TextExtent(hint);
  panel::Line(canvas, (kBox.Left + kBox.Right - extent.X) / 2, kBox.Bottom - 30, hint,
              kBox.Width() - 20, clWhite);
  canvas.Release();
}

}  // namespace bb
