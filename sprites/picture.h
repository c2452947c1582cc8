#pragma once
// A decoded picture as the image archive stores it: its stored class, size, bit depth, pixels
// in 24-bit colour, and the colour table or palette it carried.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bb {

struct TPicture {
  // The stored class name ("TDIB", "TBitmap", ...); empty when the item has no picture.
  std::string ClassName;
  int32_t Width = 0;
  int32_t Height = 0;
  // Bits per pixel of the stored picture (1, 4, 8, 16, 24, 32); 0 when empty.
  int32_t BitCount = 0;
  // Width x Height pixels, rows top to bottom, each 0x00RRGGBB.
  std::vector<uint32_t> Pixels;
  // The picture's colour table (DIB of 8 bits or fewer) or palette (other classes), as RGBQUAD
  // entries {blue, green, red, reserved}, in index order; empty when it has none.
  std::vector<std::array<uint8_t, 4>> Palette;

  bool Empty() const { return Width <= 0 || Height <= 0; }
};

}  // namespace bb
