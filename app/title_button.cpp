/*
 * Paints framed text boxes straight onto a canvas: a button filled by its lit state, and a help
 * line whose box is sized to its text. Both set font, pen and brush themselves, so earlier drawing
 * does not show through in their look.
 */
#include "app/title_button.h"

#include "platform/color.h"
#include "texts/texts.h"

namespace bb {

namespace {

constexpr TColor kPanelColor = RGB(40, 32, 24);
constexpr TColor kFrameColor = RGB(200, 160, 90);
constexpr TColor kLitColor = RGB(120, 80, 30);

}  // namespace

void DrawTitleButton(TTextCanvas& canvas, const TRect& bounds, std::string_view text, bool lit) {
  canvas.Font = TFont{};
  canvas.Pen.Width = 1;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = lit ? kLitColor : kPanelColor;
  canvas.Rectangle(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  // The fill is already down; a clear brush keeps TextOut from painting its own background over
  // it.
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clWhite;
  canvas.TextOut(bounds.Left + 12, bounds.Top + 5, text);
  canvas.Release();
}

void DrawTitleHelp(TTextCanvas& canvas) {
  canvas.Font = TFont{};
  const std::string_view text = Text(TTextId::TitleHelp);
  const TPoint size = canvas.TextExtent(text);
  const TRect& band = kTitleHelpBand;
  // Text 400 wide gives left 200, so the box below runs from 190 to 610.
  const int32_t left = band.Left + (band.Width() - size.X) / 2;
  const int32_t top = band.Top + (band.Height() - size.Y) / 2;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = kFrameColor;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kPanelColor;
  canvas.Rectangle(left - 10, band.Top, left + size.X + 10, band.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clWhite;
  canvas.TextOut(left, top, text);
  canvas.Release();
}

}  // namespace bb
