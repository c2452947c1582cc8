#include "app/match_setup_screen.h"

#include "app/title_button.h"
#include "app/title_screen.h"
#include "platform/keys.h"
#include "texts/texts.h"

namespace bb {

void DrawRulesButton(TTextCanvas& canvas, bool lit) {
  DrawTitleButton(canvas, kRulesButton, Text(TTextId::RulesButton), lit);
}

void DrawMatchSetup(TTextCanvas& canvas, const TRulesMenu& menu) {
  std::vector<TMenuLine> rows;
  for (size_t row = 0; row < TRulesMenu::Rows().size(); ++row)
    rows.push_back({TRulesMenu::Label(row), menu.Value(row)});
  DrawMenuPanel(canvas, kRulesPanel, Text(TTextId::RulesTitle), rows, menu.Selected(),
                TRulesMenu::Explanation(menu.Selected()), Text(TTextId::OptionsHint));
}

TMatchSetupScreen::TMatchSetupScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title)
    : host_(host),
      parts_(parts),
      title_(title),
      menu_(host.Settings().Rules),
      lastPads_(parts.DXInput.Controllers()) {
  // The name boxes are not typed into behind the panel.
  parts_.Controls.SetFocus(nullptr);
}

void TMatchSetupScreen::Move(TMenuMove move) {
  if (closed_) return;
  menu_.Move(move);
  if (menu_.Rules() != host_.Settings().Rules) {
    TSettings settings = host_.Settings();
    settings.Rules = menu_.Rules();
    host_.ApplySettings(settings);
  }
  if (menu_.Done()) {
    closed_ = true;
    parts_.Controls.SetFocus(&parts_.Edit1);
    host_.PopScreen();
  }
}

bool TMatchSetupScreen::HandleEvent(const TEvent& event) {
  if (closed_) return false;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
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
        case kRulesKey:
          Move(TMenuMove::Back);
          break;
        default:
          break;
      }
      return true;
    case TEventKind::MouseMove:
      if (const auto row = MenuRowAt(kRulesPanel, TRulesMenu::Rows().size(), event.X, event.Y))
        menu_.Select(*row);
      return true;
    case TEventKind::MouseUp:
      if (const auto row = MenuRowAt(kRulesPanel, TRulesMenu::Rows().size(), event.X, event.Y)) {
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

bool TMatchSetupScreen::NeedsFrame(bool) {
  // The panel hides what the title last showed.
  title_.Invalidate();
  return true;
}

void TMatchSetupScreen::Update(int32_t) {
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

void TMatchSetupScreen::Draw() {
  title_.Draw();
  if (!closed_) DrawMatchSetup(parts_.DXDraw.Canvas(), menu_);
}

}  // namespace bb
