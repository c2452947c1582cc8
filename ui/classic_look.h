#pragma once
// The classic look the game's own controls and boxes are drawn in: the system colours, flat
// fills, two-pixel 3-D edges and raised buttons.
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb::look {

constexpr TColor kWindow = clWhite;
constexpr TColor kWindowText = clBlack;
constexpr TColor kFace = RGB(192, 192, 192);
constexpr TColor kShadow = RGB(128, 128, 128);
constexpr TColor kDarkShadow = clBlack;
constexpr TColor kHighlight = RGB(0, 0, 128);
constexpr TColor kHighlightText = clWhite;
constexpr TColor kGrayText = RGB(128, 128, 128);
constexpr TColor kTrack = RGB(224, 224, 224);

TRect Inflate(const TRect& r, int32_t by);
// The rectangle filled with one colour, frame and inside alike.
void Fill(TTextCanvas& canvas, const TRect& r, TColor color);
// A two-pixel 3-D edge: top and left in the first colours, bottom and right in the second.
void Edge(TTextCanvas& canvas, TRect r, TColor outerTopLeft, TColor outerBottomRight,
          TColor innerTopLeft, TColor innerBottomRight);
// A raised button face (pushed: sunk in).
void Button(TTextCanvas& canvas, const TRect& r, bool pushed = false);

}  // namespace bb::look
