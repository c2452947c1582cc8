#include "app/options_screen.h"

#include "app/title_screen.h"
#include "platform/color.h"
#include "platform/keys.h"
#include "texts/texts.h"
#include "texts/translation.h"

namespace bb {

namespace {

constexpr int32_t kRowTop = kOptionsPanel.Top + 44;
constexpr int32_t kRowHeight = 20;
constexpr int32_t kLabelX = kOptionsPanel.Left + 40;
constexpr int32_t kValueX = kOptionsPanel.Left + 230;
constexpr TColor kPanelColor = RGB(40, 32, 24);
constexpr TColor kFrameColor = RGB(200, 160, 90);
constexpr TColor kLitColor = RGB(120, 80, 30);
constexpr TColor kValueColor = RGB(255, 220, 120);

void PutText(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, TColor color) {
  canvas.Font.Color = color;
  canvas.TextOut(x, y, text);
}

}  // namespace

std::optional<size_t> OptionsRowAt(const TOptionsMenu& menu, int32_t x, int32_t y) {
  if (x < kOptionsPanel.Left || x >= kOptionsPanel.Right || y < kRowTop) return std::nullopt;
  const size_t row = size_t((y - kRowTop) / kRowHeight);
  if (row >= menu.Rows().size()) return std::nullopt;
  return row;
}

void DrawOptionsScreen(const TOptionsMenu& menu, TTextCanvas& canvas) {
  canvas.Font = TFont{};
  canvas.Pen.Width = 2;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kPanelColor;
  canvas.Rectangle(kOptionsPanel.Left, kOptionsPanel.Top, kOptionsPanel.Right,
                   kOptionsPanel.Bottom);

  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.SetSize(14);
  PutText(canvas, kLabelX, kOptionsPanel.Top + 12, Text(TTextId::OptionsTitle), clWhite);
  canvas.Font = TFont{};

  for (size_t row = 0; row < menu.Rows().size(); ++row) {
    const int32_t y = kRowTop + int32_t(row) * kRowHeight;
    if (row == menu.Selected()) {
      canvas.Pen.Width = 1;
      canvas.Pen.Color = menu.WaitingForKey() ? kValueColor : kLitColor;
      canvas.Brush.Style = TBrushStyle::Solid;
      canvas.Brush.Color = kLitColor;
      canvas.Rectangle(kOptionsPanel.Left + 20, y - 2, kOptionsPanel.Right - 20,
                       y + kRowHeight - 3);
      canvas.Brush.Style = TBrushStyle::Clear;
    }
    PutText(canvas, kLabelX, y, menu.Label(row), clWhite);
    PutText(canvas, kValueX, y, menu.Value(row), kValueColor);
  }
  const int32_t below = kRowTop + int32_t(menu.Rows().size()) * kRowHeight + 4;
  PutText(canvas, kLabelX, below, menu.Message(),
          menu.WaitingForKey() ? kValueColor : RGB(255, 120, 100));
  PutText(canvas, kLabelX, below + 20, Text(TTextId::OptionsHint), RGB(190, 190, 190));
  canvas.Release();
}

void DrawOptionsButton(TTextCanvas& canvas, bool lit) {
  canvas.Font = TFont{};
  canvas.Pen.Width = 1;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = lit ? kLitColor : kPanelColor;
  canvas.Rectangle(kOptionsButton.Left, kOptionsButton.Top, kOptionsButton.Right,
                   kOptionsButton.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  PutText(canvas, kOptionsButton.Left + 12, kOptionsButton.Top + 5, Text(TTextId::OptionsButton),
          clWhite);
  canvas.Release();
}

}  // namespace bb

namespace bb {

TOptionsScreen::TOptionsScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title)
    : host_(host),
      parts_(parts),
      title_(title),
      menu_(host.Settings(), LanguageChoices()),
      lastPads_(parts.DXInput.Controllers()) {
  // The name boxes are not typed into behind the options.
  parts_.Controls.SetFocus(nullptr);
}

void TOptionsScreen::Move(TMenuMove move) {
  if (closed_) return;
  menu_.Move(move);
  if (menu_.Settings() != host_.Settings()) host_.ApplySettings(menu_.Settings());
  if (menu_.Done()) {
    closed_ = true;
    parts_.Controls.SetFocus(&parts_.Edit1);
    host_.PopScreen();
  }
}

bool TOptionsScreen::HandleEvent(const TEvent& event) {
  if (closed_) return false;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
      if (menu_.WaitingForKey()) {
        if (!event.Repeat) menu_.KeyPressed(event.Key);
        if (menu_.Settings() != host_.Settings()) host_.ApplySettings(menu_.Settings());
        return true;
      }
      switch (event.Key) {
        case vk::Up:
          Move(TMenuMove::Up);
          break;
        case vk::Down:
          Move(TMenuMove::Down);
          break;
        case vk::Left:
          Move(TMenuMove::Left);
          break;
        case vk::Right:
          Move(TMenuMove::Right);
          break;
        case vk::Return:
        case vk::Space:
          Move(TMenuMove::Activate);
          break;
        case vk::Escape:
          Move(TMenuMove::Back);
          break;
        default:
          break;
      }
      return true;
    case TEventKind::MouseMove:
      if (const auto row = OptionsRowAt(menu_, event.X, event.Y)) menu_.Select(*row);
      return true;
    case TEventKind::MouseUp:
      if (const auto row = OptionsRowAt(menu_, event.X, event.Y); row && !menu_.WaitingForKey()) {
        menu_.Select(*row);
        Move(event.Button == TMouseButton::Right ? TMenuMove::Left : TMenuMove::Activate);
      }
      return true;
    case TEventKind::KeyUp:
    case TEventKind::TextInput:
    case TEventKind::MouseDown:
      return true;
    default:
      return false;
  }
}

bool TOptionsScreen::NeedsFrame(bool) {
  // The panel hides what the title last showed.
  title_.Invalidate();
  return true;
}

void TOptionsScreen::Update(int32_t) {
  const auto& pads = parts_.DXInput.Controllers();
  for (size_t i = 0; i < pads.size() && !closed_; ++i) {
    const TControllerState was = i < lastPads_.size() ? lastPads_[i] : TControllerState{};
    const TControllerState& pad = pads[i];
    if (pad.Up && !was.Up) Move(TMenuMove::Up);
    if (pad.Down && !was.Down) Move(TMenuMove::Down);
    if (pad.Left && !was.Left) Move(TMenuMove::Left);
    if (pad.Right && !was.Right) Move(TMenuMove::Right);
    if (pad.Bomb && !was.Bomb) Move(TMenuMove::Activate);
  }
  lastPads_ = pads;
}

void TOptionsScreen::Draw() {
  title_.Draw();
  if (!closed_) DrawOptionsScreen(menu_, parts_.DXDraw.Canvas());
}

}  // namespace bb
