#pragma once
// The game's own panel look, as the play screen's side panel has it: navy panels with a gold
// rim, paper-coloured buttons with brown text, white and gold writing. The pause panel, the
// result screen and the side panel's seat cards are drawn in it.
#include <cstdint>
#include <string_view>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb::panel {

constexpr TColor kNavy = RGB(46, 53, 96);
constexpr TColor kDeepNavy = RGB(18, 20, 42);
constexpr TColor kGold = RGB(242, 177, 52);
constexpr TColor kInk = RGB(14, 16, 34);
constexpr TColor kPaper = RGB(250, 236, 200);
constexpr TColor kBrown = RGB(120, 60, 20);
constexpr TColor kBrownRim = RGB(140, 90, 40);

// A rectangle r centred on the 800 x 600 screen, width by height.
TRect Centred(int32_t width, int32_t height);
// A navy panel with a dark outline and a gold rim inside it, filling r.
void Panel(TTextCanvas& canvas, const TRect& r, TColor fill = kNavy);
// A paper button with its label centred in the form font; lit: a gold rim shows it is chosen.
void Button(TTextCanvas& canvas, const TRect& r, std::string_view label, bool lit = false);
// Text in the canvas's font cut to fit width pixels ("…" at its end), at (x, y) in color.
void Line(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, int32_t width,
          TColor color);

}  // namespace bb::panel
