/*
 * Shows the options menu over the title and feeds it from keys, mouse and controllers. Menu moves
 * from all three go through Move, which puts changed settings in force and leaves the screen when
 * the menu is done. A key pressed as the answer to a waiting row bypasses Move and goes straight
 * to the menu. Once closed_ is set, events and moves are no longer acted on.
 */
#include "app/options_screen.h"

#include "app/title_button.h"
#include "app/title_screen.h"
#include "platform/color.h"
#include "platform/keys.h"
#include "texts/texts.h"
#include "texts/translation.h"

namespace bb {

namespace {

constexpr TColor kMessageColor = RGB(255, 120, 100);
constexpr TColor kPromptColor = RGB(255, 220, 120);

}  // namespace

std::optional<size_t> OptionsRowAt(const TOptionsMenu& menu, int32_t x, int32_t y) {
  return MenuRowAt(kOptionsMenuPanel, menu.Rows().size(), x, y);
}

void DrawOptionsScreen(const TOptionsMenu& menu, TTextCanvas& canvas) {
  TMenuView view{.Title = std::string(Text(TTextId::OptionsTitle)),
                 .Selected = menu.Selected(),
                 .Waiting = menu.WaitingForKey(),
                 .Note = menu.Message(),
                 .NoteColor = menu.WaitingForKey() ? kPromptColor : kMessageColor,
                 .Hint = std::string(Text(TTextId::OptionsHint))};
  for (size_t row = 0; row < menu.Rows().size(); ++row)
    view.Rows.push_back({menu.Label(row), menu.Value(row)});
  DrawMenuPanel(canvas, kOptionsMenuPanel, view);
}

void DrawOptionsButton(TTextCanvas& canvas, bool lit) {
  DrawTitleButton(canvas, kOptionsButton, Text(TTextId::OptionsButton), lit);
}

}  // namespace bb

namespace bb {

// lastPads_ starts from the controllers' present state, so a button still held from the title does
// not count as a push here.
TOptionsScreen::TOptionsScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title)
    : host_(host),
      parts_(parts),
      title_(title),
      menu_(host.Settings(), LanguageChoices()),
      lastPads_(parts.DXInput.Controllers()) {
  // The name boxes are not typed into behind the options.
  parts_.Controls.SetFocus(nullptr);
}

// Update may pass several moves for one frame; when one of them closes the screen, the check of
// closed_ stops the rest from popping another screen.
void TOptionsScreen::Move(TMenuMove move) {
  if (closed_) return;
  menu_.Move(move);
  // Moving the light alone leaves the settings equal, and nothing is applied.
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
      // Tested before the waiting row gets the key, so F12 and Alt+Enter keep their meaning and
      // cannot be bound.
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
      if (menu_.WaitingForKey()) {
        // Repeats are swallowed: the key that started the waiting may still be down and would
        // otherwise be taken as the answer.
        if (!event.Repeat) menu_.KeyPressed(event.Key);
        if (menu_.Settings() != host_.Settings()) host_.ApplySettings(menu_.Settings());
        return true;
      }
      if (const auto move = MenuMoveOfKey(event.Key)) Move(*move);
      return true;
    case TEventKind::MouseMove:
      if (const auto row = OptionsRowAt(menu_, event.X, event.Y)) menu_.Select(*row);
      return true;
    case TEventKind::MouseUp:
      // The release acts, not the press. While a key is awaited a click changes nothing, but it
      // still counts as taken.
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

// The title is marked for redrawing before each frame, since Draw paints it first and the panel on
// top.
bool TOptionsScreen::NeedsFrame(bool) {
  // The panel hides what the title last showed.
  title_.Invalidate();
  return true;
}

void TOptionsScreen::Update(int32_t) {
  const auto& pads = parts_.DXInput.Controllers();
  for (const TMenuMove move : MenuMovesOfPads(lastPads_, pads)) Move(move);
  lastPads_ = pads;
}

void TOptionsScreen::Draw() {
  title_.Draw();
  if (!closed_) DrawOptionsScreen(menu_, parts_.DXDraw.Canvas());
}

}  // namespace bb
