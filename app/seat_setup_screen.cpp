/*
 * Runs the panel, laid over the title screen, where each seat's player and name are chosen. It
 * works on its own copies, the options in view_ and the texts in names_, and Keep writes them back
 * to the title's widgets and the host's seat plan after changes, so closing has no cancel.
 * HandleEvent passes keys to TakeKey and releases of the mouse to TakeClick, which move the
 * selection or call Step to change a choice. selected_ runs from 0 to view_.Seats, where the last
 * value is the back row. Draw paints the title first and the panel over it.
 */
#include "app/seat_setup_screen.h"

#include "app/player_choice.h"
#include "app/title_button.h"
#include "app/title_screen.h"
#include "game/player.h"
#include "platform/color.h"
#include "platform/keys.h"
#include "settings/bindings.h"
#include "settings/player_names.h"
#include "texts/texts.h"

namespace bb {

namespace {

constexpr int32_t kHeaderY = kSeatsPanel.Top + 44;
constexpr int32_t kRowTop = kSeatsPanel.Top + 66;
constexpr int32_t kRowHeight = 56;
// The back row is lit this high, less than a seat's row, because the notes about the level start 8
// below it.
constexpr int32_t kBackHeight = 26;
constexpr int32_t kSeatX = kSeatsPanel.Left + 30;
constexpr int32_t kChoiceX = kSeatsPanel.Left + 110;
constexpr int32_t kNameX = kSeatsPanel.Left + 330;
constexpr int32_t kNameWidth = 200;

constexpr TColor kValueColor = RGB(255, 220, 120);
constexpr TColor kNoteColor = RGB(230, 200, 150);
constexpr TColor kHintColor = RGB(190, 190, 190);

// What seat starts with, said in a few words ("跑得快，火力 1 格").
std::string TraitsText(size_t seat, bool equalStarts) {
  // With equal starts every seat is described by the first seat's traits.
  const TStartingTraits traits = StartingTraits(equalStarts ? 0 : int32_t(seat));
  const TStartingTraits fastest = StartingTraits(0);
  // Counts as fast when at least as quick as both of the first two seats.
  const bool fast = traits.Speed >= fastest.Speed && traits.Speed >= StartingTraits(1).Speed;
  return Text(fast ? TTextId::SeatTraitsFast : TTextId::SeatTraitsSlow,
              {std::to_string(traits.Power)});
}

// The name a seat's box takes for a choice: the computer's own name, a seat's name for a person
// on seats three and four, and none for the title's two people (they type theirs).
std::string DefaultName(size_t seat, const TSeatOption& option) {
  if (option.Who == TSeatOption::TWho::Computer)
    return Text(TTextId::ComputerName,
                {Text(bot::StrengthRow(bot::TStrength(option.Number)).Label)});
  if (option.Person() && seat >= 2) return SeatName(seat);
  return "";
}

}  // namespace

// Row 2 starts 66 + 2 * 56 = 178 below the panel's top. Passing the number of seats gives the back
// row, which follows the last seat.
TRect SeatRowRect(size_t row) {
  const int32_t top = kRowTop + int32_t(row) * kRowHeight;
  return {kSeatsPanel.Left + 20, top, kSeatsPanel.Right - 20, top + kRowHeight};
}

// Ends 10 short of the name box, so a click that changes the choice stays clear of the box.
TRect SeatChoiceRect(size_t seat) {
  const TRect row = SeatRowRect(seat);
  return {row.Left, row.Top, kNameX - 10, row.Bottom};
}

TRect SeatNameRect(size_t seat) {
  const TRect row = SeatRowRect(seat);
  return {kNameX, row.Top + 6, kNameX + kNameWidth, row.Top + 26};
}

void DrawSeatsButton(TTextCanvas& canvas, bool lit) {
  DrawTitleButton(canvas, kSeatsButton, Text(TTextId::SeatsButton), lit);
}

// Only measures and places the texts, in the order they are to be drawn; painting is left to
// DrawRowsPanel. The canvas is used for its font measures and is left with the default font.
std::vector<TLaidText> LayOutSeatSetup(TTextCanvas& canvas, const TSeatSetupView& view) {
  std::vector<TLaidText> laid;
  const auto put = [&](int32_t x, int32_t y, std::string text, TColor color, bool large) {
    if (text.empty()) return;
    // The font is reset for every text, so the title's large size does not carry over into the
    // measure of the next one.
    canvas.Font = TFont{};
    if (large) canvas.Font.SetSize(14);
    const TPoint size = canvas.TextExtent(text);
    laid.push_back({{x, y, x + size.X, y + size.Y}, std::move(text), color, large});
  };
  put(kSeatX, kSeatsPanel.Top + 12, std::string(Text(TTextId::SeatsTitle)), clWhite, true);
  put(kSeatX, kHeaderY, std::string(Text(TTextId::SeatsHeaderSeat)), kHintColor, false);
  put(kChoiceX, kHeaderY, std::string(Text(TTextId::SeatsHeaderWho)), kHintColor, false);
  put(kNameX, kHeaderY, std::string(Text(TTextId::SeatsHeaderName)), kHintColor, false);
  for (size_t seat = 0; seat < view.Seats; ++seat) {
    const TRect row = SeatRowRect(seat);
    put(kSeatX, row.Top + 9, SeatName(seat), clWhite, false);
    put(kChoiceX, row.Top + 9, SeatOptionLabel(view.Options[seat]), kValueColor, false);
    // A free seat has no player, so no starting traits are shown for it.
    if (view.Options[seat].Who != TSeatOption::TWho::Nobody)
      put(kChoiceX, row.Top + 32, TraitsText(seat, view.EqualStarts), kNoteColor, false);
  }
  // Everything below the seats moves with their number: with three seats the back row starts 66 +
  // 3 * 56 = 234 below the panel's top and the note at 234 + 26 + 8 = 268.
  const TRect back = SeatRowRect(view.Seats);
  put(kSeatX, back.Top + 6, std::string(Text(TTextId::OptionsBack)), clWhite, false);
  const int32_t noteY = back.Top + kBackHeight + 8;
  put(kSeatX, noteY,
      view.Seats > 2 ? Text(TTextId::SeatsOfLevel, {view.Level, std::to_string(view.Seats)})
                     : Text(TTextId::SeatsOfTwoSeatLevel, {view.Level}),
      kNoteColor, false);
  if (view.EqualStarts)
    put(kSeatX, noteY + 20, std::string(Text(TTextId::SeatsEqualStarts)), kNoteColor, false);
  put(kSeatX, kSeatsPanel.Bottom - 26, std::string(Text(TTextId::SeatsHint)), kHintColor, false);
  canvas.Font = TFont{};
  return laid;
}

TSeatSetupScreen::TSeatSetupScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title)
    : host_(host), parts_(parts), title_(title), controls_(parts.Application.Backend()) {
  view_.Level = parts_.ComboBox1.Text();
  // Held to 2 to 4, because the seat count bounds the loops over the options and name boxes.
  view_.Seats = size_t(std::clamp<int32_t>(host_.LevelSeats(view_.Level), 2, kMaxPlanSeats));
  view_.EqualStarts = host_.Settings().Rules.EqualStarts;
  const TSeatPlan& plan = host_.SeatPlan();
  const std::array<TEdit*, 2> titleNames = {&parts_.Edit1, &parts_.Edit2};
  // All four seats are loaded, also those this level does not offer, whose boxes are just hidden.
  // Keep writes all four back, so a choice made for a larger level survives a visit here on a
  // smaller one.
  for (size_t seat = 0; seat < kMaxPlanSeats; ++seat) {
    TEdit& box = names_[seat];
    box.Bounds = SeatNameRect(seat);
    box.TabOrder = int32_t(seat);
    box.MaxLength = kMaxNameLength;
    box.Visible = seat < view_.Seats;
    controls_.Add(box);
    // For the first two seats the title's widgets say who plays and under what name; the plan adds
    // only the device a person plays on.
    if (seat < 2) {
      view_.Options[seat] =
          SeatFromTitleChoice(parts_.PlayerChoice[seat].ItemIndex, plan.Seats[seat].Option, seat);
      box.Text = titleNames[seat]->Text;
    } else {
      view_.Options[seat] = plan.Seats[seat].Option;
      box.Text = plan.Seats[seat].Name;
    }
    box.Enabled = view_.Options[seat].Who != TSeatOption::TWho::Nobody;
  }
  // The title's boxes are not typed into behind the panel.
  parts_.Controls.SetFocus(nullptr);
}

TSeatSetupScreen::~TSeatSetupScreen() = default;

// Copies the panel's state out, and can be called as often as needed since it writes the same
// values again. Seats one and two go to the title's widgets, the others whole into the plan.
void TSeatSetupScreen::Keep() {
  TSeatPlan& plan = host_.SeatPlan();
  const std::array<TEdit*, 2> titleNames = {&parts_.Edit1, &parts_.Edit2};
  for (size_t seat = 0; seat < kMaxPlanSeats; ++seat) {
    const TSeatOption& option = view_.Options[seat];
    if (seat < 2) {
      // The title keeps who plays and the name; the plan keeps a person's device.
      parts_.PlayerChoice[seat].ItemIndex = TitleChoiceOf(option);
      // A computer choice does not overwrite the planned device, so a player switched back to a
      // person on the title screen gets the earlier keys or controller again.
      if (option.Person()) plan.Seats[seat].Option = option;
      titleNames[seat]->Text = names_[seat].Text;
    } else {
      plan.Seats[seat] = {option, names_[seat].Text};
    }
  }
  // Comes after the loop, when the title's widgets hold the new values.
  title_.ChoicesSet();
}

// Moves the selected seat's choice one place forward (1) or back (-1) through SeatOptions,
// skipping what another seat uses. On the back row it does nothing.
void TSeatSetupScreen::Step(int32_t direction) {
  if (selected_ >= view_.Seats) return;
  const size_t seat = selected_;
  const TBindings& bindings = host_.Settings().Bindings;
  const std::vector<TSeatOption> options = SeatOptions(seat, bindings.Players.size());
  TSeatOption& option = view_.Options[seat];
  // The controller a choice reads: a controller alone, or the one a key set brings.
  const auto controllerOf = [&](const TSeatOption& o) {
    if (o.Who == TSeatOption::TWho::Controller) return o.Number;
    if (o.Who == TSeatOption::TWho::Keys && size_t(o.Number) < bindings.Players.size())
      return bindings.Players[size_t(o.Number)].Controller;
    return kNoController;
  };
  // A key set or controller another seat plays on is passed over, and so is a choice that would
  // read a controller another seat reads.
  const auto taken = [&](const TSeatOption& o) {
    // The computer and nobody need no device, so several seats may have the same one.
    if (!o.Person()) return false;
    // Only the seats this level offers are compared; a device kept for a hidden seat does not
    // block anyone.
    for (size_t other = 0; other < view_.Seats; ++other) {
      if (other == seat) continue;
      const TSeatOption& theirs = view_.Options[other];
      if (theirs == o) return true;
      const int32_t pad = controllerOf(o);
      // Catches two different choices that share a device: controller 1 alone is taken when
      // another seat's key set has controller 1 bound to it.
      if (pad != kNoController && theirs.Person() && controllerOf(theirs) == pad) return true;
    }
    return false;
  };
  size_t at = 0;
  while (at < options.size() && options[at] != option) ++at;
  const size_t count = options.size();
  // The present choice may be missing from the list, such as a key set the bindings do not have;
  // stepping then goes on from the first entry.
  if (at == count) at = 0;
  // After count steps the index is back where it began, so when everything else is taken the
  // search ends on the entry it started from.
  for (size_t tries = 0; tries < count; ++tries) {
    // count is added before the step so that going back from 0 does not fall below zero: with 10
    // options, (0 + 10 - 1) % 10 is 9.
    at = size_t(int32_t(at + count) + direction) % count;
    if (!taken(options[at])) break;
  }
  TEdit& box = names_[seat];
  // A name the player typed is kept; only an empty one or the old choice's default is replaced.
  // This must run before option is overwritten, as the comparison needs the old choice. For seats
  // one and two a person's default is empty, so leaving the computer clears its name.
  if (box.Text.empty() || box.Text == DefaultName(seat, option)) {
    box.Text = DefaultName(seat, options[at]);
    box.SelectAll();
  }
  option = options[at];
  box.Enabled = option.Who != TSeatOption::TWho::Nobody;
  // The focus may not stay in a box that has just been disabled, or keys would still be treated as
  // typing.
  if (!box.Enabled && box.Focused()) controls_.SetFocus(nullptr);
  host_.PlaySound("list-click");
  Keep();
}

void TSeatSetupScreen::Select(size_t row) {
  if (row > view_.Seats) return;
  selected_ = row;
}

// Saves, gives the focus back to the title's first name box and leaves. closed_ makes sure the
// screen is popped only once. PopScreen stays last, and the callers just return after it, so no
// member is used once the host has let go of the screen.
void TSeatSetupScreen::Close() {
  if (closed_) return;
  closed_ = true;
  Keep();
  controls_.SetFocus(nullptr);
  parts_.Controls.SetFocus(&parts_.Edit1);
  host_.PopScreen();
}

// Keys mean different things with and without the focus in a name box: without it the arrows
// change the choice, with it they belong to the text. Every key that arrives here is reported as
// taken.
bool TSeatSetupScreen::TakeKey(const TEvent& event) {
  TControl* focused = controls_.Focused();
  // Used while typing, so that up and down go from box to box; on the back row or a free seat
  // there is no box to enter and the focus is dropped.
  const auto focusRow = [&](size_t row) {
    Select(row);
    controls_.SetFocus(row < view_.Seats && names_[row].CanFocus() ? &names_[row] : nullptr);
  };
  switch (event.Key) {
    case vk::Up:
      if (focused)
        focusRow((selected_ + view_.Seats) % (view_.Seats + 1));
      else
        Select((selected_ + view_.Seats) % (view_.Seats + 1));
      return true;
    case vk::Down:
      if (focused)
        focusRow((selected_ + 1) % (view_.Seats + 1));
      else
        Select((selected_ + 1) % (view_.Seats + 1));
      return true;
    case vk::Return:
    case vk::Escape:
      // The first Return or Escape only ends typing; it takes a second one to act on the row or
      // close the panel.
      if (focused) {
        controls_.SetFocus(nullptr);
        Keep();
        return true;
      }
      if (event.Key == vk::Escape || selected_ == view_.Seats)
        Close();
      else
        Step(1);
      return true;
    case kSeatsKey:
      Close();
      return true;
    default:
      break;
  }
  if (!focused) {
    if (event.Key == vk::Left) Step(-1);
    if (event.Key == vk::Right || event.Key == vk::Space) Step(1);
    // Tab enters the name box of the selected row, if that row has one that can take the focus.
    if (event.Key == vk::Tab) focusRow(selected_);
    return true;
  }
  controls_.HandleEvent(event);
  // Tab moved the focus: the selection follows it.
  for (size_t seat = 0; seat < view_.Seats; ++seat)
    if (names_[seat].Focused()) selected_ = seat;
  // Saved after each key, since keys handled by the box can change the name.
  Keep();
  return true;
}

// The name boxes get the click first, so one of them gaining the focus also moves the selection.
// Only a click they did not take is tested against the choices and the back row.
bool TSeatSetupScreen::TakeClick(const TEvent& event) {
  const bool box = controls_.HandleEvent(event);
  for (size_t seat = 0; seat < view_.Seats; ++seat)
    if (names_[seat].Focused()) selected_ = seat;
  if (box) return true;
  for (size_t seat = 0; seat < view_.Seats; ++seat) {
    if (!Contains(SeatChoiceRect(seat), event.X, event.Y)) continue;
    controls_.SetFocus(nullptr);
    // Selected before the step, because Step works on the selected seat. The right button goes
    // backwards through the choices.
    Select(seat);
    Step(event.Button == TMouseButton::Right ? -1 : 1);
    return true;
  }
  if (Contains(SeatRowRect(view_.Seats), event.X, event.Y)) Close();
  return true;
}

bool TSeatSetupScreen::HandleEvent(const TEvent& event) {
  if (closed_) return false;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      // F12 and Alt+Return are handed back untaken, even while a name is being typed, so the
      // caller can still act on them.
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
      return TakeKey(event);
    case TEventKind::TextInput:
      // The typing sound is played only when a box accepted the text.
      if (controls_.HandleEvent(event)) host_.PlaySound("typing");
      Keep();
      return true;
    case TEventKind::MouseUp:
      return TakeClick(event);
    case TEventKind::MouseMove:
      controls_.HandleEvent(event);
      // The row under the mouse is selected, the back row too, but not while a box has the focus:
      // the selection would otherwise leave the name being typed.
      for (size_t row = 0; row <= view_.Seats; ++row)
        if (Contains(SeatRowRect(row), event.X, event.Y) && !controls_.Focused()) Select(row);
      return true;
    case TEventKind::KeyUp:
    case TEventKind::MouseDown:
      controls_.HandleEvent(event);
      return true;
    case TEventKind::Deactivated:
      // The controls are told of the lost window, but the event is still reported as not taken.
      controls_.HandleEvent(event);
      return false;
    default:
      return false;
  }
}

bool TSeatSetupScreen::NeedsFrame(bool) {
  // The panel hides what the title last showed.
  title_.Invalidate();
  return true;
}

// Order matters: the title, then the panel with its texts, then the name boxes on top. Once
// closed, only the title is drawn.
void TSeatSetupScreen::Draw() {
  title_.Draw();
  if (closed_) return;
  TTextCanvas& canvas = parts_.DXDraw.Canvas();
  TRect lit = SeatRowRect(selected_);
  // Shortened to the back row's own height; a full row of 56 would run the highlight into the
  // notes below.
  if (selected_ == view_.Seats) lit.Bottom = lit.Top + kBackHeight;
  DrawRowsPanel(canvas, kSeatsPanel, lit, false, LayOutSeatSetup(canvas, view_));
  controls_.Draw(canvas);
  canvas.Release();
}

}  // namespace bb
