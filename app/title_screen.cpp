/*
 * Drives the title screen over widgets it shares with other screens through parts_. Widget events,
 * keys and mouse releases change those widgets, push another screen on the host or start the
 * match. NeedsFrame compares a snapshot from View with the last one kept in shown_, and Draw
 * repaints the whole screen. choices_ trails the choice controls by one change, so that default
 * names can be told from typed ones.
 */
#include "app/title_screen.h"

#include "app/match_setup_screen.h"
#include "app/net_title.h"
#include "app/options_screen.h"
#include "app/player_choice.h"
#include "app/screens.h"
#include "app/seat_setup_screen.h"
#include "app/title_button.h"

namespace bb {

void DrawTitleScreen(TSurface& surface, TPictureCollection& images) {
  images.FindImage("title").DrawPattern(surface, 0, 0, 0);
}

TTitleScreen::TTitleScreen(IScreenHost& host, TScreenParts& parts) : host_(host), parts_(parts) {
  for (size_t i = 0; i < parts_.PlayerChoice.size(); ++i) {
    choices_[i] = parts_.PlayerChoice[i].ItemIndex;
    parts_.PlayerChoice[i].OnChange = [this, i] { PlayerChoiceChanged(i); };
  }
  ShowNetRole();
}

bool TTitleScreen::WidgetsEvent(const TEvent& event) {
  TControlSet& controls = parts_.Controls;
  // These kinds go straight to the controls, with no snapshots taken and no sound.
  switch (event.Kind) {
    case TEventKind::KeyUp:
    case TEventKind::MouseMove:
    case TEventKind::Deactivated:
      return controls.HandleEvent(event);
    default:
      break;
  }
  if (!host_.HasSound()) return controls.HandleEvent(event);
  const TView before = View();
  const bool taken = controls.HandleEvent(event);
  const TView after = View();
  // At most one sound an event: a list change wins over a name change, and moving only the caret
  // is silent.
  if (after.DroppedDown != before.DroppedDown || after.LevelIndex != before.LevelIndex)
    host_.PlaySound("list-click");
  else if (after.Name1 != before.Name1 || after.Name2 != before.Name2)
    host_.PlaySound("typing");
  return taken;
}

void TTitleScreen::KeyDown(uint16_t key, TShiftState shift) {
  if (key == kOptionsKey) host_.PushScreen(std::make_unique<TOptionsScreen>(host_, parts_, *this));
  for (size_t i = 0; i < parts_.PlayerChoice.size(); ++i)
    if (key == kPlayerChoiceKeys[i]) parts_.PlayerChoice[i].Step(shift.Shift ? -1 : 1);
  if (key == kNetRoleKey && !host_.NetPlaying()) CycleNetRole();
  if (key == kNetSeatsKey && !host_.NetPlaying()) OpenNetSeats();
  if (key == kRulesKey && !host_.NetPlaying()) OpenMatchSetup();
  // This tests whether a role was chosen, not which: after joining is picked hosting_ holds false,
  // and the seat setup still stays shut.
  if (key == kSeatsKey && !host_.NetPlaying() && !hosting_) OpenSeatSetup();
}

void TTitleScreen::OpenSeatSetup() {
  host_.PushScreen(std::make_unique<TSeatSetupScreen>(host_, parts_, *this));
}

// Leaves the names alone; with a stale choices_, PlayerChoiceChanged would take an old default
// name for a typed one and keep it.
void TTitleScreen::ChoicesSet() {
  for (size_t i = 0; i < parts_.PlayerChoice.size(); ++i)
    choices_[i] = parts_.PlayerChoice[i].ItemIndex;
}

void TTitleScreen::OpenMatchSetup() {
  host_.PushScreen(std::make_unique<TMatchSetupScreen>(host_, parts_, *this));
}

void TTitleScreen::MouseUp(TMouseButton, int32_t x, int32_t y) {
  if (Contains(kOptionsButton, x, y))
    host_.PushScreen(std::make_unique<TOptionsScreen>(host_, parts_, *this));
  else if (Contains(kRulesButton, x, y) && !host_.NetPlaying())
    OpenMatchSetup();
  else if (Contains(kSeatsButton, x, y) && !host_.NetPlaying() && !hosting_)
    OpenSeatSetup();
  else if (Contains(kSeatsButton, x, y) && !host_.NetPlaying())
    OpenNetSeats();
  // The click sounds even when ReadNetAddress then refuses and no match starts.
  if (Contains(kStartArea, x, y)) {
    host_.PlaySound("start-click");
    if (ReadNetAddress()) host_.StartMatch();
  }
}

bool TTitleScreen::NeedsFrame(bool eventsSinceFrame) {
  TView view = View();
  // An empty shown_ equals no view, so the first call and the one after Invalidate always ask for
  // a frame.
  if (!eventsSinceFrame && shown_ == view) return false;
  shown_ = std::move(view);
  return true;
}

void TTitleScreen::Draw() {
  TDisplay& display = parts_.DXDraw;
  bb::DrawTitleScreen(display.Surface(), parts_.Images);
  parts_.Controls.Draw(display.Canvas());
  display.Canvas().Release();
  const auto& choice = parts_.PlayerChoice;
  // The flag is true when exactly one choice is at index 0: 0 and 2 give true, 0 and 0 or 1 and 2
  // give false.
  if (choice[0].Shown() || choice[1].Shown())
    DrawPlayerChoiceHint(display.Canvas(),
                         (choice[0].ItemIndex == 0) != (choice[1].ItemIndex == 0));
  DrawOptionsButton(display.Canvas(), false);
  DrawSeatsButton(display.Canvas(), false);
  DrawRulesButton(display.Canvas(), false);
  DrawTitleHelp(display.Canvas());
  DrawNetTitle();
}

TTitleScreen::TView TTitleScreen::View() const {
  TView view;
  // The buffer's address is part of the view, so a change of back buffer alone brings a redraw.
  view.BackBuffer = parts_.DXDraw.Surface().Pixels();
  view.Name1 = parts_.Edit1.Text;
  view.Name2 = parts_.Edit2.Text;
  view.Level = parts_.ComboBox1.Text();
  view.Caret1 = parts_.Edit1.CaretByte();
  view.Caret2 = parts_.Edit2.CaretByte();
  view.Selection1 = parts_.Edit1.HasSelection();
  view.Selection2 = parts_.Edit2.HasSelection();
  view.DroppedDown = parts_.ComboBox1.DroppedDown();
  view.LevelIndex = parts_.ComboBox1.ItemIndex;
  view.Choices = {parts_.PlayerChoice[0].ItemIndex, parts_.PlayerChoice[1].ItemIndex};
  view.Focused = parts_.Controls.Focused();
  // With no role chosen here, both flags are false.
  view.Hosting = hosting_ && *hosting_;
  view.Joining = hosting_ && !*hosting_;
  view.NetSeats = HostedSeats();
  view.NetStatus = host_.NetStatus();
  return view;
}

void TTitleScreen::PlayerChoiceChanged(size_t player) {
  TEdit& name = player == 0 ? parts_.Edit1 : parts_.Edit2;
  const int32_t now = parts_.PlayerChoice[player].ItemIndex;
  // The control already holds the new choice while choices_ has the former one. Going from 0 to 1,
  // a box with the default name of 0 gets that of 1, selected whole; any other non-empty name
  // stays.
  if (name.Text.empty() || name.Text == DefaultPlayerName(choices_[player])) {
    name.Text = DefaultPlayerName(now);
    name.SelectAll();
  }
  // Stored last, since the comparison above needs the former value, and even when the name was
  // kept.
  choices_[player] = now;
}

}  // namespace bb
