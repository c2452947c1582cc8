/*
 * Draws panels, labelled buttons and single text lines straight onto a text canvas. The functions
 * set the pen, brush and font colour they need and do not put them back; the text size is the one
 * the caller has set in the canvas's font.
 */
#include "ui/game_panel.h"

#include "ui/message_box.h"

namespace bb::panel {

TRect Centred(int32_t width, int32_t height) {
  // A 300 x 200 box gets left 250 and top 200, so it ends at 550 and 400.
  const int32_t left = (800 - width) / 2, top = (600 - height) / 2;
  return {left, top, left + width, top + height};
}

void Panel(TTextCanvas& canvas, const TRect& r, TColor fill) {
  canvas.Pen.Width = 2;
  canvas.Pen.Color = kInk;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = fill;
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  // The clear brush lets the gold rim be drawn without painting over the fill.
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Pen.Color = kGold;
  canvas.Rectangle(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
}

void Button(TTextCanvas& canvas, const TRect& r, std::string_view label, bool lit) {
  canvas.Pen.Width = 2;
  canvas.Pen.Color = lit ? kGold : kBrownRim;
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = kPaper;
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  if (lit) {
    canvas.Pen.Width = 1;
    canvas.Rectangle(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  }
  const int32_t height = canvas.Font.PixelHeight();
  // Twelve pixels less than the button leaves at least six free on either side of a label that
  // fits.
  const std::string shown = FitToWidth(canvas.Fonts(), height, label, r.Width() - 12);
  const TPoint extent = canvas.TextExtent(shown);
  canvas.Font.Color = kBrown;
  canvas.TextOut(r.Left + (r.Width() - extent.X) / 2, r.Top + (r.Height() - height) / 2, shown);
}

void Line(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, int32_t width,
          TColor color) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = color;
  canvas.TextOut(x, y, FitToWidth(canvas.Fonts(), canvas.Font.PixelHeight(), text, width));
}

}  // namespace bb::panel
