/*
 * Lays out and draws a panel of rows, and turns keys, mouse points and controller states into
 * moves and rows. Measuring is apart from painting: LayOutMenuPanel gives each text its box, then
 * DrawRowsPanel paints the frame, the lit row and those texts. RowRect places the rows for the
 * texts, the lit row and the mouse alike, so the three agree. Nothing is remembered between calls;
 * the caller keeps the controllers' last state.
 */
#include "app/menu_panel.h"

#include "platform/keys.h"

namespace bb {

namespace {

constexpr TColor kPanelColor = RGB(40, 32, 24);
constexpr TColor kFrameColor = RGB(200, 160, 90);
constexpr TColor kLitColor = RGB(120, 80, 30);
constexpr TColor kValueColor = RGB(255, 220, 120);
constexpr TColor kHintColor = RGB(190, 190, 190);

void PutText(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, TColor color) {
  canvas.Font.Color = color;
  canvas.TextOut(x, y, text);
}

}  // namespace

// Rows touch, each bottom being the next top. With Bounds from 160 to 640 across, RowTop 180 and
// RowHeight 26, row 2 is left 180, top 232, right 620, bottom 258.
TRect TMenuPanel::RowRect(size_t row) const {
  const int32_t top = RowTop + int32_t(row) * RowHeight;
  return {Bounds.Left + 20, top, Bounds.Right - 20, top + RowHeight};
}

// Seven rows of 26 from 180 with a gap of 8 put the note at 180 + 182 + 8 = 370.
int32_t TMenuPanel::NoteY(size_t rows) const {
  return RowTop + int32_t(rows) * RowHeight + NoteGap;
}

// With HintUnderNote at 0 the number of rows does not matter: a panel ending at 470 has its hint
// at 444.
int32_t TMenuPanel::HintY(size_t rows) const {
  return HintUnderNote > 0 ? NoteY(rows) + HintUnderNote : Bounds.Bottom - 26;
}

std::optional<size_t> MenuRowAt(const TMenuPanel& panel, size_t rows, int32_t x, int32_t y) {
  for (size_t row = 0; row < rows; ++row)
    if (Contains(panel.RowRect(row), x, y)) return row;
  return std::nullopt;
}

std::vector<TLaidText> LayOutMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel,
                                       const TMenuView& view) {
  std::vector<TLaidText> laid;
  const auto put = [&](int32_t x, int32_t y, std::string_view text, TColor color, bool large) {
    if (text.empty()) return;
    // The font must be set before measuring, and the same way as in DrawRowsPanel, size 14 for
    // large texts included; otherwise the boxes would not fit what is drawn.
    canvas.Font = TFont{};
    if (large) canvas.Font.SetSize(14);
    const TPoint size = canvas.TextExtent(text);
    laid.push_back({{x, y, x + size.X, y + size.Y}, std::string(text), color, large});
  };
  put(panel.LabelX, panel.Bounds.Top + 12, view.Title, clWhite, true);
  for (size_t row = 0; row < view.Rows.size(); ++row) {
    const int32_t y = panel.RowRect(row).Top + panel.TextDrop;
    put(panel.LabelX, y, view.Rows[row].Label, clWhite, false);
    put(panel.ValueX, y, view.Rows[row].Value, kValueColor, false);
  }
  put(panel.LabelX, panel.NoteY(view.Rows.size()), view.Note, view.NoteColor, false);
  put(panel.LabelX, panel.HintY(view.Rows.size()), view.Hint, kHintColor, false);
  canvas.Font = TFont{};
  return laid;
}

void DrawMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel, const TMenuView& view) {
  std::optional<TRect> lit;
  // A selection past the last row lights nothing; the rest of the panel is still drawn.
  if (view.Selected && *view.Selected < view.Rows.size()) lit = panel.RowRect(*view.Selected);
  DrawRowsPanel(canvas, panel.Bounds, lit, view.Waiting, LayOutMenuPanel(canvas, panel, view));
}

void DrawRowsPanel(TTextCanvas& canvas, const TRect& bounds, const std::optional<TRect>& lit,
                   bool litWaits, const std::vector<TLaidText>& texts) {
  const TRect& b = bounds;
  canvas.Font = TFont{};
  canvas.Pen.Width = 2;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kPanelColor;
  canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
  if (lit) {
    const TRect& r = *lit;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = litWaits ? kValueColor : kLitColor;
    canvas.Brush.Color = kLitColor;
    // Stops a pixel short of the row's bottom, so the lit frame keeps clear of the next row.
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom - 1);
  }
  // With a solid brush each text would paint its own background over the lit row.
  canvas.Brush.Style = TBrushStyle::Clear;
  for (const TLaidText& text : texts) {
    // Reset for each text, or the title's size would carry over to the ones after it.
    canvas.Font = TFont{};
    if (text.Large) canvas.Font.SetSize(14);
    PutText(canvas, text.Box.Left, text.Box.Top, text.Text, text.Color);
  }
  canvas.Font = TFont{};
  canvas.Release();
}

std::optional<TMenuMove> MenuMoveOfKey(uint16_t key) {
  switch (key) {
    case vk::Up:
      return TMenuMove::Up;
    case vk::Down:
      return TMenuMove::Down;
    case vk::Left:
      return TMenuMove::Left;
    case vk::Right:
      return TMenuMove::Right;
    case vk::Return:
    case vk::Space:
      return TMenuMove::Activate;
    case vk::Escape:
      return TMenuMove::Back;
    default:
      return std::nullopt;
  }
}

std::vector<TMenuMove> MenuMovesOfPads(const std::vector<TControllerState>& was,
                                       const std::vector<TControllerState>& now) {
  std::vector<TMenuMove> moves;
  for (size_t i = 0; i < now.size(); ++i) {
    // Controllers are matched by index. One that was not there last frame counts as having nothing
    // pressed, so a direction it already holds makes a move at once.
    const TControllerState before = i < was.size() ? was[i] : TControllerState{};
    const TControllerState& pad = now[i];
    // Only the change from released to pressed counts: Up held for three frames gives one move, in
    // the first. Two directions pushed in the same frame give two moves. No button here gives
    // Back.
    if (pad.Up && !before.Up) moves.push_back(TMenuMove::Up);
    if (pad.Down && !before.Down) moves.push_back(TMenuMove::Down);
    if (pad.Left && !before.Left) moves.push_back(TMenuMove::Left);
    if (pad.Right && !before.Right) moves.push_back(TMenuMove::Right);
    if (pad.Bomb && !before.Bomb) moves.push_back(TMenuMove::Activate);
  }
  return moves;
}

}  // namespace bb
