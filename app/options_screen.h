#pragma once
// The options screen as drawn over the title picture: a panel listing the options menu's rows,
// the selected one lit, the menu's message and the keys that work here; which row a mouse point
// is on; and the title screen's button that opens it.
#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "platform/text_canvas.h"
#include "settings/options_menu.h"

namespace bb {

constexpr TRect kOptionsPanel{140, 30, 660, 572};
// The title screen's way in, and its key (F2: a letter would go into a name box).
constexpr TRect kOptionsButton{700, 8, 792, 32};
constexpr uint16_t kOptionsKey = 113;

// The row of the menu under (x, y), if any.
std::optional<size_t> OptionsRowAt(const TOptionsMenu& menu, int32_t x, int32_t y);
void DrawOptionsScreen(const TOptionsMenu& menu, TTextCanvas& canvas);
// The title screen's options button, lit while the mouse is over it.
void DrawOptionsButton(TTextCanvas& canvas, bool lit);

}  // namespace bb
