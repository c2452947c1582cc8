/*
 * Draws flat fills, 3-D edges and button faces on a text canvas. Button fills its face and lays
 * Edge over it, and Edge itself is built from one-pixel-wide Fill calls, so Fill's pen and brush
 * settings remain on the canvas afterwards.
 */
#include "ui/classic_look.h"

#include <utility>

namespace bb::look {

TRect Inflate(const TRect& r, int32_t by) {
  return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

void Fill(TTextCanvas& canvas, const TRect& r, TColor color) {
  canvas.Pen = {color, 1};
  canvas.Brush = {color, TBrushStyle::Solid};
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void Edge(TTextCanvas& canvas, TRect r, TColor outerTopLeft, TColor outerBottomRight,
          TColor innerTopLeft, TColor innerBottomRight) {
  for (auto [topLeft, bottomRight] :
       {std::pair{outerTopLeft, outerBottomRight}, std::pair{innerTopLeft, innerBottomRight}}) {
    // The bottom and right strips are drawn last, so they own the top-right and bottom-left corner
    // pixels.
    Fill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, topLeft);
    Fill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, topLeft);
    Fill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    Fill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
    r = Inflate(r, -1);
  }
}

void Button(TTextCanvas& canvas, const TRect& r, bool pushed) {
  Fill(canvas, r, kFace);
  if (pushed)
    Edge(canvas, r, kDarkShadow, clWhite, kShadow, kFace);
  else
    Edge(canvas, r, kFace, kDarkShadow, clWhite, kShadow);
}

}  // namespace bb::look
