/*
 * Draws the options panel and its title-screen button, and finds the row under a mouse point.
 * Drawing and hit test both work from kRowTop and kRowHeight, so a click lands on the row seen
 * there. Nothing is kept between calls: rows, selection and message are read from the menu each
 * time.
 */
#include "app/options_screen.h"

#include "platform/color.h"

namespace bb {

namespace {

constexpr int32_t kRowTop = kOptionsPanel.Top + 44;
constexpr int32_t kRowHeight = 21;
constexpr int32_t kLabelX = kOptionsPanel.Left + 40;
constexpr int32_t kValueX = kOptionsPanel.Left + 230;
constexpr TColor kPanelColor = RGB(40, 32, 24);
constexpr TColor kFrameColor = RGB(200, 160, 90);
constexpr TColor kLitColor = RGB(120, 80, 30);
constexpr TColor kValueColor = RGB(255, 220, 120);
constexpr const char* kHint = "↑↓ 选择  ←→ 调整  Enter/空格 修改  Esc 返回   （手柄也可以）";

void Text(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, TColor color) {
  canvas.Font.Color = color;
  canvas.TextOut(x, y, text);
}

}  // namespace

std::optional<size_t> OptionsRowAt(const TOptionsMenu& menu, int32_t x, int32_t y) {
  if (x < kOptionsPanel.Left || x >= kOptionsPanel.Right || y < kRowTop) return std::nullopt;
  // For y 100 this is (100 - 74) / 21 = 1, the second row. Points above the first row are turned
  // away before this, since -5 / 21 would truncate to row 0.
  const size_t row = size_t((y - kRowTop) / kRowHeight);
  if (row >= menu.Rows().size()) return std::nullopt;
  return row;
}

void DrawOptionsScreen(const TOptionsMenu& menu, TTextCanvas& canvas) {
  canvas.Font = TFont{};
  canvas.Pen.Width = 2;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kPanelColor;
  canvas.Rectangle(kOptionsPanel.Left, kOptionsPanel.Top, kOptionsPanel.Right,
                   kOptionsPanel.Bottom);

  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.SetSize(14);
  Text(canvas, kLabelX, kOptionsPanel.Top + 12, "选项", clWhite);
  canvas.Font = TFont{};

  for (size_t row = 0; row < menu.Rows().size(); ++row) {
    const int32_t y = kRowTop + int32_t(row) * kRowHeight;
    if (row == menu.Selected()) {
      canvas.Pen.Width = 1;
      canvas.Pen.Color = menu.WaitingForKey() ? kValueColor : kLitColor;
      canvas.Brush.Style = TBrushStyle::Solid;
      canvas.Brush.Color = kLitColor;
      // The bar runs from y - 2 to y + 18, and the next row's would begin at y + 19, so it stays
      // clear of its neighbours.
      canvas.Rectangle(kOptionsPanel.Left + 20, y - 2, kOptionsPanel.Right - 20,
                       y + kRowHeight - 3);
      canvas.Brush.Style = TBrushStyle::Clear;
    }
    Text(canvas, kLabelX, y, menu.Label(row), clWhite);
    Text(canvas, kValueX, y, menu.Value(row), kValueColor);
  }
  // The message and the hint move with the number of rows: ten rows give 74 + 210 + 4 = 288.
  const int32_t below = kRowTop + int32_t(menu.Rows().size()) * kRowHeight + 4;
  Text(canvas, kLabelX, below, menu.Message(),
       menu.WaitingForKey() ? kValueColor : RGB(255, 120, 100));
  Text(canvas, kLabelX, below + 20, kHint, RGB(190, 190, 190));
  canvas.Release();
}

void DrawOptionsButton(TTextCanvas& canvas, bool lit) {
  canvas.Font = TFont{};
  canvas.Pen.Width = 1;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = lit ? kLitColor : kPanelColor;
  canvas.Rectangle(kOptionsButton.Left, kOptionsButton.Top, kOptionsButton.Right,
                   kOptionsButton.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  Text(canvas, kOptionsButton.Left + 12, kOptionsButton.Top + 5, "选项 (F2)", clWhite);
  canvas.Release();
}

}  // namespace bb
