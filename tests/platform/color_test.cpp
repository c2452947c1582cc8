// Colour values: explicit colours, system colours through the classic table, the two special
// values, and the 16-bit pixel they become.
#include "platform/color.h"

#include <gtest/gtest.h>

#include <optional>

namespace bb {
namespace {

TEST(Color, ResolvesEveryKindOfColourValue) {
  struct {
    TColor color;
    std::optional<TRGB8> rgb;
  } const cases[] = {
      {clBlack, TRGB8{0, 0, 0}},
      {clRed, TRGB8{255, 0, 0}},
      {clBlue, TRGB8{0, 0, 255}},
      {RGB(1, 2, 3), TRGB8{1, 2, 3}},
      {0x02123456, TRGB8{0x56, 0x34, 0x12}},  // palette-relative flag: the RGB still counts
      {0xFF000008, TRGB8{0, 0, 0}},           // window text
      {0xFF000005, TRGB8{255, 255, 255}},     // window
      {0xFF00000F, TRGB8{212, 208, 200}},     // button face, classic scheme
      {0xFF000018, TRGB8{255, 255, 225}},     // tooltip background
      {0xFF000019, TRGB8{0, 0, 0}},           // an index with no colour
      {0xFF0000FF, TRGB8{0, 0, 0}},           // beyond the table
      {clDefault, TRGB8{0, 0, 0}},
      {clNone, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveColor(c.color), c.rgb) << std::hex << c.color;
}

TEST(Color, PixelsAreRGB565ByTruncation) {
  struct {
    TColor color;
    std::optional<uint16_t> pixel;
  } const cases[] = {
      {clBlack, 0x0000},        {clWhite, 0xFFFF},
      {clRed, 0xF800},          {clBlue, 0x001F},
      {RGB(0, 255, 0), 0x07E0}, {RGB(7, 3, 7), 0x0000},
      {RGB(8, 4, 8), 0x0821},   {0xFF00000F, ToRGB565(212, 208, 200)},
      {clNone, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ToPixel(c.color), c.pixel) << std::hex << c.color;
}

}  // namespace
}  // namespace bb
