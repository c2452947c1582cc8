#include "app/menu_panel.h"

#include "platform/color.h"

namespace bb {

namespace {

constexpr TColor kPanelColor = RGB(40, 32, 24);
constexpr TColor kFrameColor = RGB(200, 160, 90);
constexpr TColor kLitColor = RGB(120, 80, 30);
constexpr TColor kValueColor = RGB(255, 220, 120);
constexpr TColor kNoteColor = RGB(230, 200, 150);
constexpr TColor kHintColor = RGB(190, 190, 190);

void PutText(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, TColor color) {
  canvas.Font.Color = color;
  canvas.TextOut(x, y, text);
}

}  // namespace

TRect TMenuPanel::RowRect(size_t row) const {
  const int32_t top = RowTop + int32_t(row) * RowHeight;
  return {Bounds.Left + 20, top, Bounds.Right - 20, top + RowHeight};
}

int32_t TMenuPanel::NoteY(size_t rows) const { return RowTop + int32_t(rows) * RowHeight + 8; }

std::optional<size_t> MenuRowAt(const TMenuPanel& panel, size_t rows, int32_t x, int32_t y) {
  for (size_t row = 0; row < rows; ++row)
    if (Contains(panel.RowRect(row), x, y)) return row;
  return std::nullopt;
}

std::vector<TLaidText> LayOutMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel,
                                       std::string_view title, const std::vector<TMenuLine>& rows,
                                       std::string_view note, std::string_view hint) {
  std::vector<TLaidText> laid;
  const auto put = [&](int32_t x, int32_t y, std::string_view text, TColor color, bool large) {
    if (text.empty()) return;
    canvas.Font = TFont{};
    if (large) canvas.Font.SetSize(14);
    const TPoint size = canvas.TextExtent(text);
    laid.push_back({{x, y, x + size.X, y + size.Y}, std::string(text), color, large});
  };
  put(panel.LabelX, panel.Bounds.Top + 12, title, clWhite, true);
  // The text sits a little below a row's top, as on the options screen.
  const int32_t textDrop = (panel.RowHeight - 14) / 2;
  for (size_t row = 0; row < rows.size(); ++row) {
    const TRect r = panel.RowRect(row);
    put(panel.LabelX, r.Top + textDrop, rows[row].Label, clWhite, false);
    put(panel.ValueX, r.Top + textDrop, rows[row].Value, kValueColor, false);
  }
  put(panel.LabelX, panel.NoteY(rows.size()), note, kNoteColor, false);
  put(panel.LabelX, panel.HintY(), hint, kHintColor, false);
  canvas.Font = TFont{};
  return laid;
}

void DrawMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel, std::string_view title,
                   const std::vector<TMenuLine>& rows, std::optional<size_t> selected,
                   std::string_view note, std::string_view hint) {
  const TRect& b = panel.Bounds;
  canvas.Font = TFont{};
  canvas.Pen.Width = 2;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kPanelColor;
  canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
  if (selected && *selected < rows.size()) {
    const TRect r = panel.RowRect(*selected);
    canvas.Pen.Width = 1;
    canvas.Pen.Color = kLitColor;
    canvas.Brush.Color = kLitColor;
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom - 1);
  }
  canvas.Brush.Style = TBrushStyle::Clear;
  for (const TLaidText& text : LayOutMenuPanel(canvas, panel, title, rows, note, hint)) {
    canvas.Font = TFont{};
    if (text.Large) canvas.Font.SetSize(14);
    PutText(canvas, text.Box.Left, text.Box.Top, text.Text, text.Color);
  }
  canvas.Font = TFont{};
  canvas.Release();
}

}  // namespace bb
