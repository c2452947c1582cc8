#pragma once
// The small buttons of the title screen's top right corner (options, seats, rules), and its line
// of keys at the bottom.
#include <string_view>

#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

// A button at bounds saying text, lit while the mouse is over it.
void DrawTitleButton(TTextCanvas& canvas, const TRect& bounds, std::string_view text, bool lit);

// Where the title's line of keys lies: over the picture's own line of advice, which it repeats.
inline constexpr TRect kTitleHelpBand{0, 574, 800, 598};
// The line of keys, centred in its band.
void DrawTitleHelp(TTextCanvas& canvas);

}  // namespace bb
