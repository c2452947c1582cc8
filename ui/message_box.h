#pragma once
// The game's message box: a caption bar, the text wrapped to the box with the game's own font,
// one OK button, centred on the 800 x 600 display and never larger than it. Laid out once,
// then drawn; the modal part is TWindowMessages (window_messages.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

// The 12-pixel form font of every box.
constexpr int32_t kMessageFontPx = 12;
// The widest a line of a box's text gets, in pixels.
constexpr int32_t kMessageTextWidth = 520;

struct TMessageLayout {
  TRect Box;         // the whole box, inside the display
  TRect CaptionBar;  // the title bar at its top
  TRect TextArea;    // every line of the text lies inside it
  TRect OkButton;
  std::string Caption;
  std::vector<std::string> Lines;
  int32_t LineHeight = 0;
};

// Breaks text into lines no wider than width pixels at pixelHeight: at its line breaks, between
// words, beside any Chinese character, and inside a word only when the word alone is wider.
std::vector<std::string> WrapText(TFontRenderer& fonts, int32_t pixelHeight, std::string_view text,
                                  int32_t width);

// text as it is when it is no wider than width pixels at pixelHeight, else cut short to fit with
// "…" at its end: for one-line texts on the screens.
std::string FitToWidth(TFontRenderer& fonts, int32_t pixelHeight, std::string_view text,
                       int32_t width);

// The box for caption and text. A text too long for the display ends its last line with "…".
TMessageLayout LayOutMessage(TFontRenderer& fonts, std::string_view caption, std::string_view text);

// Draws the laid-out box (the OK button pushed in while the mouse holds it). The canvas's font,
// pen and brush are left as they were.
void DrawMessageBox(TTextCanvas& canvas, const TMessageLayout& layout, bool okPushed = false);

}  // namespace bb
