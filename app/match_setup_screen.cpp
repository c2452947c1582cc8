/*
 * Shows the rules menu as a panel over the title screen and turns keys, mouse clicks and
 * controller pushes into menu moves. All of these end in Move, which puts a changed rule set into
 * the host's settings and pops the screen once the menu is done. From then on closed_ holds: moves
 * and events are ignored, and Draw shows the title alone.
 */
#include "app/match_setup_screen.h"

#include "app/title_button.h"
#include "app/title_screen.h"
#include "platform/keys.h"
#include "texts/texts.h"

namespace bb {

void DrawRulesButton(TTextCanvas& canvas, bool lit) {
  DrawTitleButton(canvas, kRulesButton, Text(TTextId::RulesButton), lit);
}

TMenuView MatchSetupView(const TRulesMenu& menu) {
  TMenuView view{.Title = std::string(Text(TTextId::RulesTitle)),
                 .Selected = menu.Selected(),
                 .Note = TRulesMenu::Explanation(menu.Selected()),
                 .Hint = std::string(Text(TTextId::OptionsHint))};
  for (size_t row = 0; row < TRulesMenu::Rows().size(); ++row)
    view.Rows.push_back({TRulesMenu::Label(row), menu.Value(row)});
  return view;
}

void DrawMatchSetup(TTextCanvas& canvas, const TRulesMenu& menu) {
  DrawMenuPanel(canvas, kRulesPanel, MatchSetupView(menu));
}

// The controllers' state at opening is the first to compare with, so a button still held from
// before does not count as a push in the first Update.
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
  // Moving between rows changes no rule and applies nothing. The whole settings are copied so that
  // everything but the rules stays as it is.
  if (menu_.Rules() != host_.Settings().Rules) {
    TSettings settings = host_.Settings();
    settings.Rules = menu_.Rules();
    host_.ApplySettings(settings);
  }
  if (menu_.Done()) {
    // Set before the screen is popped: Update may have further moves from the same frame, and they
    // must not pop a second screen.
    closed_ = true;
    parts_.Controls.SetFocus(&parts_.Edit1);
    host_.PopScreen();
  }
}

bool TMatchSetupScreen::HandleEvent(const TEvent& event) {
  if (closed_) return false;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      // Checked before the key lookup, where Return would otherwise activate the selected row even
      // with Alt held.
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
      // F7, which opened the panel, closes it too.
      if (const auto move = event.Key == kRulesKey ? TMenuMove::Back : MenuMoveOfKey(event.Key))
        Move(*move);
      return true;
    case TEventKind::MouseMove:
      if (const auto row = MenuRowAt(kRulesPanel, TRulesMenu::Rows().size(), event.X, event.Y))
        menu_.Select(*row);
      return true;
    case TEventKind::MouseUp:
      if (const auto row = MenuRowAt(kRulesPanel, TRulesMenu::Rows().size(), event.X, event.Y)) {
        // The click acts on the row under the mouse, so that row must be selected before the move
        // is made.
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
  for (const TMenuMove move : MenuMovesOfPads(lastPads_, pads)) Move(move);
  // Without this a held button would look newly pushed in every frame.
  lastPads_ = pads;
}

void TMatchSetupScreen::Draw() {
  title_.Draw();
  if (!closed_) DrawMatchSetup(parts_.DXDraw.Canvas(), menu_);
}

}  // namespace bb
