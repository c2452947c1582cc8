/*
 * Turns a decoded PNG into a 24-bit picture whose transparency is a key colour instead of alpha,
 * and rejects see-through pixels in pictures that are drawn opaque.
 */
#include "tools/alpha_key.h"

#include <algorithm>

#include "resources/errors.h"

namespace bb::tool {

TPicture KeyedPicture(const TPngImage& png, TColor transparentColor, bool transparent) {
  TPicture picture;
  picture.ClassName = "TDIB";
  picture.Width = png.Width;
  picture.Height = png.Height;
  picture.BitCount = 24;
  picture.Pixels = png.Pixels;
  // Without alpha the pixels stay as they are, so any that already match the key colour keep it.
  if (!png.HasAlpha) return picture;

  const TRGB8 key = ResolveColor(transparentColor).value_or(TRGB8{});
  const uint32_t keyRgb = (uint32_t(key.R) << 16) | (uint32_t(key.G) << 8) | key.B;
  const uint16_t key565 = ToRGB565(key.R, key.G, key.B);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) {
    uint32_t& pixel = picture.Pixels[i];
    // Alpha is cut, not blended: 127 becomes the key colour, 128 keeps its own.
    if (png.Alpha[i] < 128) {
      pixel = keyRgb;
      continue;
    }
    const uint8_t r = uint8_t(pixel >> 16), g = uint8_t(pixel >> 8), b = uint8_t(pixel);
    // Compared in 16 bits because different 24-bit colours can share one 565 value; a visible
    // pixel equal to the key there would vanish.
    if (transparent && ToRGB565(r, g, b) == key565) {
      // One step of the display's six green bits, towards the middle.
      const uint8_t nudged = g <= 251 ? uint8_t(g + 4) : uint8_t(g - 4);
      pixel = (uint32_t(r) << 16) | (uint32_t(nudged) << 8) | b;
    }
  }
  return picture;
}

void CheckOpaque(const TPngImage& png, const std::string& itemName, const std::string& fileName) {
  if (!png.HasAlpha) return;
  // Stricter than the cut in KeyedPicture: even alpha 254 counts.
  const auto isSeeThrough = [](uint8_t alpha) { return alpha < 255; };
  const auto first = std::find_if(png.Alpha.begin(), png.Alpha.end(), isSeeThrough);
  if (first == png.Alpha.end()) return;
  const auto count = std::count_if(first, png.Alpha.end(), isSeeThrough);
  // Pixels run row by row: index 25 at width 10 is x 5, y 2.
  const auto at = first - png.Alpha.begin();
  throw EInvalidGraphic(
      fileName + ": the picture '" + itemName + "' is drawn opaque, but " + std::to_string(count) +
      " of its " + std::to_string(png.Alpha.size()) + " pixels are transparent (the first at x " +
      std::to_string(at % png.Width) + ", y " + std::to_string(at / png.Width) + ")");
}

}  // namespace bb::tool
