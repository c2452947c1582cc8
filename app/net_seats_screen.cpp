/*
 * Lets the host edit the seat plan in a panel drawn over the title. The constructor copies the
 * level, its seat count and the title's plan into view_; keys and clicks move selected_ and change
 * that seat through Step, which hands the plan back to the title at once. NetSeatRowRect gives the
 * rows for drawing, hovering and clicking alike, and the row numbered view_.Seats, just past the
 * last seat, is the way back.
 */
#include "app/net_seats_screen.h"

#include <algorithm>

#include "app/net_title.h"
#include "app/title_screen.h"
#include "platform/color.h"
#include "platform/keys.h"
#include "texts/texts.h"

namespace bb {

namespace {

constexpr int32_t kHeaderY = kNetSeatsPanel.Top + 44;
constexpr int32_t kRowTop = kNetSeatsPanel.Top + 66;
constexpr int32_t kRowHeight = 56;
constexpr int32_t kBackHeight = 26;
constexpr int32_t kSeatX = kNetSeatsPanel.Left + 30;
constexpr int32_t kChoiceX = kNetSeatsPanel.Left + 130;

constexpr TColor kValueColor = RGB(255, 220, 120);
constexpr TColor kNoteColor = RGB(230, 200, 150);
constexpr TColor kHintColor = RGB(190, 190, 190);

// What the seat's player does: the host's keys, a joiner's wait, the second person's device.
std::string SeatNote(const TNetSeatsView& view, size_t seat) {
  using TWho = TNetSeatChoice::TWho;
  // Matches what PlanNetMatch does: once a second person sits at this machine the host is held to
  // key set one, otherwise either set works.
  if (seat == 0) {
    bool second = false;
    for (size_t other = 1; other < view.Seats; ++other)
      second = second || view.Plan.Seats[other].Who == TWho::Local;
    return std::string(Text(second ? TTextId::NetSeatHostKeysOne : TTextId::NetSeatHostAnyKeys));
  }
  if (view.Plan.Seats[seat].Who == TWho::Joiner)
    return std::string(Text(TTextId::NetSeatJoinerNote));
  return "";
}

}  // namespace

TRect NetSeatRowRect(size_t row) {
  // Row 1 starts at the panel's top + 66 + 56 = 122.
  const int32_t top = kRowTop + int32_t(row) * kRowHeight;
  return {kNetSeatsPanel.Left + 20, top, kNetSeatsPanel.Right - 20, top + kRowHeight};
}

std::vector<TLaidText> LayOutNetSeats(TTextCanvas& canvas, const TNetSeatsView& view) {
  std::vector<TLaidText> laid;
  const auto put = [&](int32_t x, int32_t y, std::string text, TColor color, bool large) {
    // SeatNote gives an empty text for computer and second-person seats, which then take no entry.
    if (text.empty()) return;
    // TextExtent measures with the canvas font, so it is reset for each text; otherwise the
    // title's size 14 would carry over to the rest.
    canvas.Font = TFont{};
    if (large) canvas.Font.SetSize(14);
    const TPoint size = canvas.TextExtent(text);
    laid.push_back({{x, y, x + size.X, y + size.Y}, std::move(text), color, large});
  };
  put(kSeatX, kNetSeatsPanel.Top + 12, std::string(Text(TTextId::NetSeatsTitle)), clWhite, true);
  put(kSeatX, kHeaderY, std::string(Text(TTextId::SeatsHeaderSeat)), kHintColor, false);
  put(kChoiceX, kHeaderY, std::string(Text(TTextId::SeatsHeaderWho)), kHintColor, false);
  for (size_t seat = 0; seat < view.Seats; ++seat) {
    const TRect row = NetSeatRowRect(seat);
    put(kSeatX, row.Top + 9, SeatName(seat), clWhite, false);
    put(kChoiceX, row.Top + 9,
        seat == 0 ? std::string(Text(TTextId::NetSeatHost))
                  : NetSeatChoiceLabel(view.Plan.Seats[seat]),
        kValueColor, false);
    put(kChoiceX, row.Top + 32, SeatNote(view, seat), kNoteColor, false);
  }
  const TRect back = NetSeatRowRect(view.Seats);
  put(kSeatX, back.Top + 6, std::string(Text(TTextId::OptionsBack)), clWhite, false);
  const int32_t noteY = back.Top + kBackHeight + 8;
  put(kSeatX, noteY,
      view.Seats > 2 ? Text(TTextId::SeatsOfLevel, {view.Level, std::to_string(view.Seats)})
                     : Text(TTextId::SeatsOfTwoSeatLevel, {view.Level}),
      kNoteColor, false);
  put(kSeatX, noteY + 20, std::string(Text(TTextId::NetSeatsOrder)), kNoteColor, false);
  put(kSeatX, kNetSeatsPanel.Bottom - 26, std::string(Text(TTextId::NetSeatsHint)), kHintColor,
      false);
  canvas.Font = TFont{};
  return laid;
}

TNetSeatsScreen::TNetSeatsScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title)
    : host_(host), parts_(parts), title_(title) {
  view_.Level = parts_.ComboBox1.Text();
  // The clamp keeps every seat index below view_.Seats within the plan's array, whatever count the
  // level reports.
  view_.Seats = size_t(std::clamp<int32_t>(host_.LevelSeats(view_.Level), 2, kMaxPlanSeats));
  view_.Plan = title_.NetSeatPlan();
  // The title's boxes are not typed into behind the panel.
  parts_.Controls.SetFocus(nullptr);
}

void TNetSeatsScreen::Step(int32_t direction) {
  // The host's own row and the back row have nothing to step through.
  if (selected_ == 0 || selected_ >= view_.Seats) return;
  const size_t seat = selected_;
  const std::vector<TNetSeatChoice> choices =
      NetSeatChoices(seat, host_.Settings().Bindings.Players.size());
  TNetSeatChoice& choice = view_.Plan.Seats[seat];
  size_t at = 0;
  while (at < choices.size() && choices[at] != choice) ++at;
  const size_t count = choices.size();
  // A choice no longer in the list, such as a key set this machine lacks, is stepped from as if it
  // were the first.
  if (at == count) at = 0;
  // At most one full round: if no other choice fits, the last try lands on the starting one again.
  for (size_t tries = 0; tries < count; ++tries) {
    // Adding count first keeps the sum from going below zero: at 0 with 10 choices, a step of -1
    // gives 9.
    at = size_t(int32_t(at + count) + direction) % count;
    if (NetSeatChoiceFits(view_.Plan, view_.Seats, seat, choices[at])) break;
  }
  choice = choices[at];
  host_.PlaySound("list-click");
  title_.SetNetSeatPlan(view_.Plan);
}

void TNetSeatsScreen::Close() {
  // A second call would pop another screen.
  if (closed_) return;
  closed_ = true;
  title_.SetNetSeatPlan(view_.Plan);
  // Gives back the focus the constructor took from the title's boxes.
  parts_.Controls.SetFocus(&parts_.Edit1);
  host_.PopScreen();
}

bool TNetSeatsScreen::TakeKey(const TEvent& event) {
  const size_t rows = view_.Seats + 1;
  switch (event.Key) {
    case vk::Up:
      // With two seats there are three rows, and Up from row 0 gives (0 + 3 - 1) % 3 = 2, the back
      // row.
      selected_ = (selected_ + rows - 1) % rows;
      return true;
    case vk::Down:
      selected_ = (selected_ + 1) % rows;
      return true;
    case vk::Left:
      Step(-1);
      return true;
    case vk::Right:
    case vk::Space:
      Step(1);
      return true;
    case vk::Return:
      if (selected_ == view_.Seats)
        Close();
      else
        Step(1);
      return true;
    case vk::Escape:
    case kNetSeatsKey:
      Close();
      return true;
    case kNetRoleKey:
      // Back to the title, which changes the role as F5 does there.
      Close();
      // title_ is a member read after Close has popped the screen, so PopScreen must not destroy
      // this object at once.
      title_.KeyDown(event.Key, event.Shift);
      return true;
    // Other keys are taken without effect, so they do not act on the title behind the panel.
    default:
      return true;
  }
}

bool TNetSeatsScreen::TakeClick(const TEvent& event) {
  for (size_t seat = 0; seat < view_.Seats; ++seat) {
    if (!Contains(NetSeatRowRect(seat), event.X, event.Y)) continue;
    selected_ = seat;
    // The right button steps backwards, any other forwards. Row 0 is only selected, as Step
    // returns at once for it.
    Step(event.Button == TMouseButton::Right ? -1 : 1);
    return true;
  }
  if (Contains(NetSeatRowRect(view_.Seats), event.X, event.Y)) Close();
  return true;
}

bool TNetSeatsScreen::HandleEvent(const TEvent& event) {
  if (closed_) return false;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      // F12 and Alt+Return are left unhandled here, so that Return with Alt does not change a
      // seat.
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
      return TakeKey(event);
    case TEventKind::MouseUp:
      return TakeClick(event);
    case TEventKind::MouseMove:
      // Off the rows the last selection stays, so the keys always have a row to act on.
      for (size_t row = 0; row <= view_.Seats; ++row)
        if (Contains(NetSeatRowRect(row), event.X, event.Y)) selected_ = row;
      return true;
    case TEventKind::TextInput:
    case TEventKind::KeyUp:
    case TEventKind::MouseDown:
      return true;
    default:
      return false;
  }
}

bool TNetSeatsScreen::NeedsFrame(bool) {
  // The panel hides what the title last showed.
  title_.Invalidate();
  return true;
}

void TNetSeatsScreen::Draw() {
  // The title goes first because the panel covers part of it; after closing, only the title is
  // drawn.
  title_.Draw();
  if (closed_) return;
  TTextCanvas& canvas = parts_.DXDraw.Canvas();
  TRect lit = NetSeatRowRect(selected_);
  // The back row holds a single line, so its light is 26 high instead of a seat row's 56 and
  // leaves the notes below unlit.
  if (selected_ == view_.Seats) lit.Bottom = lit.Top + kBackHeight;
  DrawRowsPanel(canvas, kNetSeatsPanel, lit, false, LayOutNetSeats(canvas, view_));
}

}  // namespace bb
