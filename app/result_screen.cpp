/*
 * Draws the result panel from a snapshot of the match and turns keys and clicks into calls on the
 * host. Each Draw fills a TResultView from the session and its match, and DrawResultPanel hands
 * that view to one helper per area. The view's vectors are indexed by seat: the helpers take the
 * seat count from Names and read the others with the same index, so none may be shorter. Each
 * helper sets its own font and releases the canvas when it ends.
 */
#include "app/result_screen.h"

#include <algorithm>
#include <numeric>

#include "app/screens.h"
#include "app/seat_names.h"
#include "game/player.h"
#include "platform/keys.h"
#include "texts/texts.h"
#include "ui/game_panel.h"
#include "ui/message_box.h"

namespace bb {

namespace {

// The dialog's lines stop before its badge (the picture's "对战结果" at x 405).
constexpr int32_t kDialogLineRight = 396;
// The column right of the dialog: the places and the match time.
constexpr int32_t kColumnLeft = 556, kColumnRight = 704;
// The table of what each player did, under the rematch row.
constexpr int32_t kTableTop = 408, kRowHeight = 18;
constexpr int32_t kNameColumn = 100, kNameWidth = 150;
// Evenly spaced, 88 apart; DrawTable takes the width of every column from the first two, so an
// uneven step would need a width of its own.
constexpr int32_t kCountColumns[] = {270, 358, 446, 534, 622};
// In the order of kCountColumns and of counts in DrawTable. Both loops run over kCountColumns, so
// a new column needs an entry in all three.
constexpr TTextId kCountHeadings[] = {TTextId::StatsBombs, TTextId::StatsBoxes,
                                      TTextId::StatsPowerUps, TTextId::StatsHitsDealt,
                                      TTextId::StatsHitsTaken};

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names)
    out += (out.empty() ? "" : std::string(Text(TTextId::NameSeparator))) + name;
  return out;
}

// Drops the part of a second and pads the seconds: 125999 ms is 125 s, shown as "2:05". Hours stay
// in the minutes, so 3600000 ms reads "60:00".
std::string MinutesAndSeconds(uint32_t ms) {
  const uint32_t seconds = ms / 1000;
  const std::string ss = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

void DrawDialog(TSurface& surface, TTextCanvas& canvas, TPictureCollection& images,
                const TResultView& view) {
  images.FindImage("dialog").DrawPattern(surface, 100, 100, 0);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clRed;
  canvas.Font.SetSize(12);
  TPictureCollectionItem& flag = images.FindImage("flag");
  // One text with its flag below it, cut to 396 - 120 = 276 pixels; pattern 1 of the flag goes
  // with a loss, 0 with a win.
  const auto line = [&](const std::string& names, bool lost, int32_t textY, int32_t flagY) {
    canvas.TextOut(
        120, textY,
        FitToWidth(canvas.Fonts(), canvas.Font.PixelHeight(),
                   Text(lost ? TTextId::Lost : TTextId::Won, {names}), kDialogLineRight - 120));
    flag.DrawPattern(surface, 120, flagY, lost ? 1 : 0);
  };
  const size_t seats = view.Names.size();
  // Two seats keep seat order, the first on top whoever won, and each line has its own outcome, so
  // both can read as lost.
  if (seats == 2) {
    line(view.Names[0], view.Defeated[0], 130, 150);
    line(view.Names[1], view.Defeated[1], 210, 230);
  } else {
    // The winners are those standing; when nobody stands, every seat lost.
    std::vector<std::string> standing, fallen;
    for (size_t seat = 0; seat < seats; ++seat)
      (view.Defeated[seat] ? fallen : standing).push_back(view.Names[seat]);
    if (!standing.empty()) line(Joined(standing), false, 130, 150);
    // With nobody standing the losers take the upper line, which would otherwise stay empty.
    if (!fallen.empty())
      line(Joined(fallen), true, standing.empty() ? 130 : 210, standing.empty() ? 150 : 230);
  }
  canvas.Release();
}

void DrawPlaces(TTextCanvas& canvas, const TResultView& view) {
  canvas.Font = TFont{};
  const int32_t width = kColumnRight - kColumnLeft;
  panel::Line(canvas, kColumnLeft, 104, Text(TTextId::PlacesHeading), width, panel::kGold);
  std::vector<size_t> order(view.Names.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Sorts seat numbers, not names, so that places and names stay paired. Being stable, it keeps
  // seats that share a place in seat order: places 2, 1, 2 give seats 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return view.Places[a] < view.Places[b]; });
  int32_t y = 126;
  for (const size_t seat : order) {
    panel::Line(canvas, kColumnLeft, y,
                Text(TTextId::PlaceLine, {std::to_string(view.Places[seat]), view.Names[seat]}),
                width, clWhite);
    y += kRowHeight;
  }
  panel::Line(canvas, kColumnLeft, 300, Text(TTextId::MatchTime, {MinutesAndSeconds(view.MatchMs)}),
              width, clWhite);
  panel::Button(canvas, kTitleButton, Text(TTextId::ToTitle));
  canvas.Release();
}

void DrawRematchRow(TTextCanvas& canvas, const TResultView& view) {
  canvas.Font = TFont{};
  panel::Button(canvas, kRematchButton, Text(TTextId::Rematch));
  // Two seats as the tally always read; more: each name with its wins.
  std::string tally;
  if (view.Names.size() == 2) {
    tally = Text(TTextId::Tally, {view.Names[0], std::to_string(view.Tally[0]),
                                  std::to_string(view.Tally[1]), view.Names[1]});
  } else {
    std::string entries;
    for (size_t seat = 0; seat < view.Names.size(); ++seat)
      entries += (seat ? "  " : "") +
                 Text(TTextId::TallyEntry, {view.Names[seat], std::to_string(view.Tally[seat])});
    tally = Text(TTextId::TallyOfMany, {entries});
  }
  // The tally starts at 270 + 16 = 286 and may run to 720 - 16 = 704, which leaves it 418 pixels.
  const int32_t left = kRematchButton.Right + 16;
  panel::Line(canvas, left, kRematchButton.Top + 6, tally, kResultPanel.Right - 16 - left, clWhite);
  canvas.Release();
}

void DrawTable(TTextCanvas& canvas, const TResultView& view) {
  canvas.Font = TFont{};
  const int32_t countWidth = kCountColumns[1] - kCountColumns[0] - 6;
  panel::Line(canvas, kNameColumn, kTableTop, Text(TTextId::StatsPlayer), kNameWidth, panel::kGold);
  for (size_t c = 0; c < std::size(kCountColumns); ++c)
    panel::Line(canvas, kCountColumns[c], kTableTop, Text(kCountHeadings[c]), countWidth,
                panel::kGold);
  for (size_t seat = 0; seat < view.Names.size(); ++seat) {
    // The heading has the first row, so seat 0 is at 408 + 18 = 426 and a fourth seat at 480,
    // still inside the panel's bottom at 520.
    const int32_t y = kTableTop + kRowHeight * int32_t(seat + 1);
    const TPlayerStats& s = view.Stats[seat];
    panel::Line(canvas, kNameColumn, y, view.Names[seat], kNameWidth, clWhite);
    const int32_t counts[] = {s.BombsLaid, s.BoxesBroken, s.PowerUpsTaken, s.HitsDealt,
                              s.HitsTaken};
    for (size_t c = 0; c < std::size(kCountColumns); ++c)
      panel::Line(canvas, kCountColumns[c], y, std::to_string(counts[c]), countWidth, clWhite);
  }
  canvas.Release();
}

}  // namespace

// The panel goes first because everything else is drawn over it.
void DrawResultPanel(TSurface& surface, TTextCanvas& canvas, TPictureCollection& images,
                     const TResultView& view) {
  canvas.Font = TFont{};
  panel::Panel(canvas, kResultPanel, panel::kDeepNavy);
  canvas.Release();
  DrawDialog(surface, canvas, images, view);
  DrawPlaces(canvas, view);
  DrawRematchRow(canvas, view);
  DrawTable(canvas, view);
}

// Space with Alt and T with Alt or Ctrl are left alone; Shift makes no difference.
void TResultScreen::KeyDown(uint16_t key, TShiftState shift) {
  if (key == vk::Return) host_.Close();
  if (key == vk::Space && !shift.Alt) host_.Rematch();
  if (key == vk::Letter('T') && !shift.Alt && !shift.Ctrl) host_.BackToTitle();
}

// Any mouse button counts, and only the place of the release is looked at. The two buttons do not
// overlap, so one release makes at most one call.
void TResultScreen::MouseUp(TMouseButton, int32_t x, int32_t y) {
  if (Contains(kRematchButton, x, y)) host_.Rematch();
  if (Contains(kTitleButton, x, y)) host_.BackToTitle();
}

void TResultScreen::Update(int32_t lag) { host_.Session().ResultFrame(host_.Now(), lag); }

void TResultScreen::Draw() {
  TMatchSession& session = host_.Session();
  const TMatch* match = session.Match();
  if (!match) return;
  TResultView view;
  const size_t seats = size_t(match->Seats());
  view.Names = SeatNames(parts_, session.Plan());
  view.Places = match->Places();
  view.Tally = session.Tally();
  // Makes the tally exactly one entry per seat, missing ones counting 0, because DrawRematchRow
  // reads it by seat.
  view.Tally.resize(seats);
  for (size_t seat = 0; seat < seats; ++seat) {
    view.Defeated.push_back(match->Player(int32_t(seat))->Defeated);
    view.Stats.push_back(match->FStats.Of(int32_t(seat)));
  }
  // The difference is kept modulo 2^32, so it stays right when the tick count wraps during the
  // match.
  view.MatchMs = match->Now() - session.StartTick();
  DrawResultPanel(parts_.DXDraw.Surface(), parts_.DXDraw.Canvas(), parts_.Images, view);
}

}  // namespace bb
