/*
 * Works out what the play screen's side panel says and paints it over the frame picture. SeatCards
 * turns the plan's seat kinds and the key bindings into plain text without drawing; DrawSeatCards
 * then gets the places from SeatCardBoxes and paints picture cards for up to two seats, small
 * cards for more. The power-up box is split the same way: PowerUpEntries lays out,
 * DrawExtendedPowerUps paints. Nothing is kept between calls, but the helpers share the canvas and
 * leave their pen, brush and font settings on it, so each sets what it needs before drawing.
 */
#include "app/side_panel.h"

#include "app/player_input.h"
#include "bot/strength.h"
#include "game/goods.h"
#include "settings/help_text.h"
#include "texts/texts.h"
#include "ui/game_panel.h"

namespace bb {

namespace {

// The frame picture's two cards, their colours, and the figure drawn on the right of each.
constexpr TRect kPictureCards[] = {{646, 134, 782, 264}, {646, 274, 782, 404}};
// Indexed by seat, like the badge colours below: four entries for the four boxes SeatCardBoxes can
// return. More seats would need more colours in both.
constexpr TColor kCardColours[] = {RGB(59, 47, 94), RGB(35, 64, 107), RGB(38, 84, 58),
                                   RGB(100, 70, 30)};
constexpr TColor kBadgeColours[] = {RGB(224, 67, 60), RGB(59, 127, 217), RGB(63, 174, 90),
                                    RGB(224, 160, 48)};
// Inside a picture card: the keys' corner left of the figure, the rows under it.
constexpr int32_t kFigureLeft = 724, kFigureBottom = 216;
// The tight height is for three rows in a small card: starting 25 pixels down, 25 + 3 * 13 = 64,
// exactly the card's height.
constexpr int32_t kLineHeight = 16, kTightLineHeight = 13;

// The frame picture's power-up box: its fill, and the part under the heading that holds the
// rows, clear of the box's rounded corners.
constexpr TColor kPowerUpBoxFill = RGB(38, 48, 88);
constexpr TRect kPowerUpRows{649, 440, 780, 533};
// The extended set's entries: two columns of four, a picture and a name each.
constexpr int32_t kPowerUpPicturePx = 18, kPowerUpRowPitch = 23, kPowerUpNameGap = 3;
constexpr int32_t kPowerUpColumns[] = {651, 716};
// From a column's left edge to the end of its names. Less the picture and the gap, a name has 62 -
// 18 - 3 = 41 pixels.
constexpr int32_t kPowerUpColumnWidth = 62;
constexpr int32_t kLargestNamePx = 12, kSmallestNamePx = 9;

// The default stands for disease and for any number without a case, so a new kind needs its own
// case here or it is labelled as disease.
TTextId PowerUpName(int32_t kind) {
  switch (kind) {
    case kGoodsBomb:
      return TTextId::PowerUpBomb;
    case kGoodsPower:
      return TTextId::PowerUpFire;
    case kGoodsSpeed:
      return TTextId::PowerUpSpeed;
    case kGoodsKick:
      return TTextId::PowerUpKick;
    case kGoodsRemote:
      return TTextId::PowerUpRemote;
    case kGoodsPass:
      return TTextId::PowerUpPass;
    case kGoodsShield:
      return TTextId::PowerUpShield;
    default:
      return TTextId::PowerUpDisease;
  }
}

// An action may have several keys or none: the first one stands for all, and the empty list is
// caught before front(), which needs an element.
std::string Key(const TPlayerBindings& keys, TAction action) {
  const auto& bound = keys[action];
  return bound.empty() ? std::string(Text(TTextId::NoKey)) : KeyLabel(bound.front());
}

// The order matters to both card painters: DrawPictureCard puts the fourth line under the figure,
// and DrawSmallCard pairs lines one and two, then three and four. The controller therefore has to
// stay last, as it may be missing.
std::vector<std::string> PersonLines(const TPlayerBindings& keys) {
  std::vector<std::string> lines = {
      "↑" + Key(keys, TAction::Up) + " ↓" + Key(keys, TAction::Down),
      "←" + Key(keys, TAction::Left) + " →" + Key(keys, TAction::Right),
      ActionLabel(TAction::Bomb) + " " + Key(keys, TAction::Bomb)};
  if (keys.Controller != kNoController)
    lines.push_back(Text(TTextId::OptionsController,
                         {Text(TTextId::ControllerNumber, {std::to_string(keys.Controller)})}));
  return lines;
}

// A kind that is neither remote nor fed counts as the computer; the strength line is added only
// when the kind names one.
std::vector<std::string> OtherLines(const std::string& kind) {
  if (kind == kRemoteSeat) return {std::string(Text(TTextId::SeatRemote))};
  if (kind == kFedSeat) return {std::string(Text(TTextId::SeatReplay))};
  std::vector<std::string> lines = {std::string(Text(TTextId::SeatComputer))};
  if (const auto strength = bot::StrengthOfKind(kind))
    lines.push_back(std::string(Text(bot::StrengthRow(*strength).Label)));
  return lines;
}

// Measures the text with the canvas's current font to centre it, so the font must be set before.
// Seat 0 reads "P1".
void Badge(TTextCanvas& canvas, const TRect& r, size_t seat) {
  canvas.Pen.Width = 2;
  canvas.Pen.Color = panel::kInk;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kBadgeColours[seat];
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  const std::string text = "P" + std::to_string(seat + 1);
  const TPoint extent = canvas.TextExtent(text);
  panel::Line(canvas, r.Left + (r.Width() - extent.X) / 2,
              r.Top + (r.Height() - canvas.Font.PixelHeight()) / 2, text, r.Width(), clWhite);
}

// The pen takes the brush's colour so that the rectangle shows no outline, and its width goes back
// to 1 because the cards and badges leave it at 2.
void Fill(TTextCanvas& canvas, const TRect& r, TColor colour) {
  canvas.Pen.Width = 1;
  canvas.Pen.Color = colour;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = colour;
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

// Two seats: the picture's card, its keys painted over where they are not the seat's.
void DrawPictureCard(TTextCanvas& canvas, const TRect& box, size_t seat, const TSeatCard& card) {
  const int32_t nameTop = box.Bottom - 22;
  if (card.PictureSaysIt) {
    // The name beside the bomb key, right of its label.
    panel::Line(canvas, 712, nameTop, card.Name, box.Right - 4 - 712, panel::kGold);
    return;
  }
  // The two rectangles form an L around the figure, which stays visible: keys is the strip to its
  // left, under the part below it. They keep 2 pixels inside the card's border.
  const TRect keys{box.Left + 2, box.Top + 30, kFigureLeft, box.Bottom - 2};
  // kFigureBottom is a screen position in the first card, whose top is 134, so the subtraction
  // makes it an offset of 82. The second card's figure then ends at 274 + 82 = 356.
  const TRect under{kFigureLeft, box.Top + kFigureBottom - 134, box.Right - 2, box.Bottom - 2};
  Fill(canvas, keys, kCardColours[seat]);
  Fill(canvas, under, kCardColours[seat]);
  // Three short lines left of the figure, one more under it, then the name.
  for (size_t i = 0; i < card.Lines.size() && i < 4; ++i) {
    // The fourth line gets 6 pixels more to clear the figure: 34 + 3 * 16 + 6 = 88 below the
    // card's top, while the figure ends at 82.
    const int32_t y = box.Top + 34 + kLineHeight * int32_t(i) + (i == 3 ? 6 : 0);
    const int32_t right = i < 3 ? kFigureLeft - 2 : box.Right - 4;
    panel::Line(canvas, box.Left + 6, y, card.Lines[i], right - box.Left - 6, clWhite);
  }
  panel::Line(canvas, box.Left + 6, nameTop, card.Name, box.Width() - 10, panel::kGold);
}

// Three or four seats: a small card of its own.
void DrawSmallCard(TTextCanvas& canvas, const TRect& box, size_t seat, const TSeatCard& card) {
  canvas.Pen.Width = 2;
  canvas.Pen.Color = panel::kInk;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kCardColours[seat];
  canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
  Badge(canvas, {box.Left + 6, box.Top + 5, box.Left + 40, box.Top + 23}, seat);
  panel::Line(canvas, box.Left + 46, box.Top + 8, card.Name, box.Width() - 50, panel::kGold);
  // The lines two by two: the four ways, then the bomb key and the controller. Ways with long
  // key names (Home, PgDn) take a row each, the rows closer together.
  const int32_t width = box.Width() - 10;
  // Joins lines from up to but not including to, stopping at the last one there is. A card with a
  // single line, such as a remote seat's, gives an empty second row.
  const auto joined = [&](size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < card.Lines.size(); ++i)
      text += (text.empty() ? "" : "  ") + card.Lines[i];
    return text;
  };
  std::vector<std::string> rows = {joined(0, 2), joined(2, 4)};
  int32_t top = box.Top + 28, step = kLineHeight;
  // Only the row with the four ways is measured. When it is too wide, up and down take one row,
  // left and right the next, and the bomb key with the controller the third.
  if (canvas.TextExtent(rows[0]).X > width) {
    rows = {joined(0, 1), joined(1, 2), joined(2, 4)};
    top = box.Top + 25;
    step = kTightLineHeight;
  }
  for (size_t row = 0; row < rows.size(); ++row)
    panel::Line(canvas, box.Left + 6, top + step * int32_t(row), rows[row], width, clWhite);
}

// The largest name size from 12 pixels down at which every entry's name fits its room.
int32_t PowerUpNamePx(TFontRenderer& fonts, const std::vector<TPowerUpEntry>& entries) {
  // Tries 12, 11 and 10 pixels. Size 9 is the floor and is returned unmeasured, so a name may
  // still be wider than its room there.
  for (int32_t px = kLargestNamePx; px > kSmallestNamePx; --px) {
    bool fits = true;
    for (const TPowerUpEntry& entry : entries)
      fits = fits && fonts.Render(px, Text(PowerUpName(entry.Kind))).Width <= entry.Name.Width();
    if (fits) return px;
  }
  return kSmallestNamePx;
}

}  // namespace

// One card per seat of the plan, in seat order. A seat beyond the end of names gets an empty name
// rather than an error.
std::vector<TSeatCard> SeatCards(const TMatchPlan& plan, const TBindings& bindings,
                                 const std::vector<std::string>& names) {
  const TBindings defaults = DefaultBindings();
  std::vector<TSeatCard> cards;
  for (size_t seat = 0; seat < plan.Players.size(); ++seat) {
    TSeatCard card;
    card.Name = seat < names.size() ? names[seat] : std::string();
    const std::string& kind = plan.Players[seat];
    // The tests go from the particular to the general: a key set, then a controller alone, then a
    // person with neither, who is shown as having no key. What is left is not a person and goes to
    // OtherLines.
    if (const auto set = KeySetOfKind(kind, seat)) {
      card.Lines = PersonLines(bindings.Players[*set]);
      card.PlayedAtKeys = true;
      for (const TAction action : kActions)
        card.ShortKeys += (card.ShortKeys.empty() ? "" : " ") + Key(bindings.Players[*set], action);
      // The picture shows the seat's own default keys, not the controller.
      card.PictureSaysIt = plan.Players.size() == 2 && *set == seat &&
                           bindings.Players[seat].Keys == defaults.Players[seat].Keys;
    } else if (const auto pad = ControllerOfKind(kind)) {
      card.Lines = {Text(TTextId::OptionsController,
                         {Text(TTextId::ControllerNumber, {std::to_string(*pad)})})};
    } else if (IsPersonKind(kind)) {
      card.Lines = {std::string(Text(TTextId::NoKey))};
    } else {
      card.Lines = OtherLines(kind);
    }
    cards.push_back(std::move(card));
  }
  return cards;
}

// Fewer than two seats still give two boxes, so a caller must stop at the shorter of cards and
// boxes, as DrawSeatCards does.
std::vector<TRect> SeatCardBoxes(size_t seats) {
  if (seats <= 2) return {kPictureCards[0], kPictureCards[1]};
  std::vector<TRect> boxes;
  const int32_t top = kPictureCards[0].Top, height = 64, gap = 4;
  for (size_t seat = 0; seat < seats && seat < 4; ++seat) {
    // Four cards start at 134, 202, 270 and 338; the last ends at 402, inside the 404 where the
    // picture's second card ends.
    const int32_t y = top + int32_t(seat) * (height + gap);
    boxes.push_back({kPictureCards[0].Left, y, kPictureCards[0].Right, y + height});
  }
  return boxes;
}

void DrawSeatCards(TTextCanvas& canvas, const std::vector<TSeatCard>& cards) {
  canvas.Font = TFont{};
  const std::vector<TRect> boxes = SeatCardBoxes(cards.size());
  if (cards.size() > 2) {
    // The picture's two cards go: the room they took is the panel's.
    const TRect room{kPictureCards[0].Left, kPictureCards[0].Top, kPictureCards[1].Right,
                     kPictureCards[1].Bottom};
    Fill(canvas, room, panel::kNavy);
  }
  for (size_t seat = 0; seat < cards.size() && seat < boxes.size(); ++seat) {
    if (cards.size() > 2)
      DrawSmallCard(canvas, boxes[seat], seat, cards[seat]);
    else
      DrawPictureCard(canvas, boxes[seat], seat, cards[seat]);
  }
  canvas.Release();
}

std::vector<TPowerUpEntry> PowerUpEntries() {
  std::vector<TPowerUpEntry> entries;
  const int32_t top = kPowerUpRows.Top + (kPowerUpRows.Height() - 4 * kPowerUpRowPitch) / 2;
  // kPowerUpColumns has two entries and a column takes four rows, so this loop has room for eight
  // kinds; a ninth would index past the columns.
  for (int32_t kind = kGoodsBomb; kind <= kGoodsKinds; ++kind) {
    // The sixth kind, offset 5, lands in column 1, row 1: x is 716 and y is 440 + 23 = 463, its
    // picture starts at 465 and its name runs from 737 to 778.
    const int32_t column = (kind - kGoodsBomb) / 4, row = (kind - kGoodsBomb) % 4;
    const int32_t x = kPowerUpColumns[column], y = top + row * kPowerUpRowPitch;
    const int32_t pictureTop = y + (kPowerUpRowPitch - kPowerUpPicturePx) / 2;
    const int32_t nameLeft = x + kPowerUpPicturePx + kPowerUpNameGap;
    entries.push_back({kind,
                       {x, pictureTop, x + kPowerUpPicturePx, pictureTop + kPowerUpPicturePx},
                       {nameLeft, y, x + kPowerUpColumnWidth, y + kPowerUpRowPitch}});
  }
  return entries;
}

void DrawExtendedPowerUps(TTextCanvas& canvas, TSurface& surface,
                          const TPictureCollectionItem& pictures) {
  Fill(canvas, kPowerUpRows, kPowerUpBoxFill);
  const std::vector<TPowerUpEntry> entries = PowerUpEntries();
  canvas.Font = TFont{};
  // One size serves all the names, so they look alike. It is set before the loop because the
  // centring below reads the font's pixel height.
  canvas.Font.Height = -PowerUpNamePx(canvas.Fonts(), entries);
  for (const TPowerUpEntry& entry : entries) {
    pictures.DrawPattern(surface, entry.Picture.Left, entry.Picture.Top, entry.Kind - kGoodsBomb);
    const int32_t y = entry.Name.Top + (entry.Name.Height() - canvas.Font.PixelHeight()) / 2;
    panel::Line(canvas, entry.Name.Left, y, Text(PowerUpName(entry.Kind)), entry.Name.Width(),
                clWhite);
  }
  // Puts the default font back so that the small size does not carry over to what is drawn next on
  // this canvas.
  canvas.Font = TFont{};
  canvas.Release();
}

}  // namespace bb
