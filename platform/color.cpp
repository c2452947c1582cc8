#include "platform/color.h"

#include <array>

namespace bb {

namespace {

// System colours as the classic Windows 2000 scheme ("Windows Standard") paints them, by
// system colour index. The game only ever asks for a few of them (window text, button face);
// a fixed table keeps the picture the same on every machine and desktop theme. Indices the
// system has no colour for read as black, as the system itself answers them.
constexpr std::array<TRGB8, 31> kSystemColors = {{
    {212, 208, 200},  //  0 scroll bar
    {58, 110, 165},   //  1 desktop background
    {10, 36, 106},    //  2 active caption
    {128, 128, 128},  //  3 inactive caption
    {212, 208, 200},  //  4 menu
    {255, 255, 255},  //  5 window
    {0, 0, 0},        //  6 window frame
    {0, 0, 0},        //  7 menu text
    {0, 0, 0},        //  8 window text
    {255, 255, 255},  //  9 caption text
    {212, 208, 200},  // 10 active border
    {212, 208, 200},  // 11 inactive border
    {128, 128, 128},  // 12 application workspace
    {10, 36, 106},    // 13 highlight
    {255, 255, 255},  // 14 highlight text
    {212, 208, 200},  // 15 button face
    {128, 128, 128},  // 16 button shadow
    {128, 128, 128},  // 17 grey text
    {0, 0, 0},        // 18 button text
    {212, 208, 200},  // 19 inactive caption text
    {255, 255, 255},  // 20 button highlight
    {64, 64, 64},     // 21 3-D dark shadow
    {212, 208, 200},  // 22 3-D light
    {0, 0, 0},        // 23 tooltip text
    {255, 255, 225},  // 24 tooltip background
    {0, 0, 0},        // 25 (no colour)
    {0, 0, 128},      // 26 hot-tracked item
    {166, 202, 240},  // 27 active caption gradient
    {192, 192, 192},  // 28 inactive caption gradient
    {10, 36, 106},    // 29 menu highlight
    {212, 208, 200},  // 30 menu bar
}};

constexpr TColor kSystemColorFlag = 0x80000000;

}  // namespace

std::optional<TRGB8> ResolveColor(TColor color) {
  if (color == clNone) return std::nullopt;
  if (color == clDefault) return TRGB8{};
  if (color & kSystemColorFlag) {
    const uint32_t index = color & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : TRGB8{};
  }
  // Explicit colour: red in the low byte; the top byte (palette flags) carries no colour.
  return TRGB8{uint8_t(color & 0xFF), uint8_t((color >> 8) & 0xFF), uint8_t((color >> 16) & 0xFF)};
}

std::optional<uint16_t> ToPixel(TColor color) {
  const std::optional<TRGB8> rgb = ResolveColor(color);
  if (!rgb) return std::nullopt;
  return ToRGB565(rgb->R, rgb->G, rgb->B);
}

}  // namespace bb
