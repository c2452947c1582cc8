#pragma once
// Colours. Game data speaks in 32-bit colour values (0x00BBGGRR, red in the low byte; system
// colours 0xFF0000nn; clNone 0x1FFFFFFF; clDefault 0x20000000). The display is 16-bit RGB565.
#include <array>
#include <cstdint>
#include <optional>

namespace bb {

// A 256-entry colour table in RGBQUAD order (blue, green, red, reserved), as archives and the
// display keep it.
using TColorTable = std::array<uint8_t, 1024>;

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// RGB565 by truncating each channel.
constexpr uint16_t ToRGB565(uint8_t r, uint8_t g, uint8_t b) {
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Expands RGB565 back to 8-bit channels (5-bit v<<3|v>>2, 6-bit v<<2|v>>4).
struct TRGB8 {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TRGB8&) const = default;
};
constexpr TRGB8 FromRGB565(uint16_t p) {
  const uint8_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2))};
}

// Resolves a colour value to RGB: explicit colours as stored, system colours through a fixed
// table of classic defaults, clDefault as black. clNone has no RGB: nullopt.
std::optional<TRGB8> ResolveColor(TColor color);

// The colour value as an RGB565 pixel, or nullopt for clNone (no colour key).
std::optional<uint16_t> ToPixel(TColor color);

}  // namespace bb
