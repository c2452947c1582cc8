#pragma once
// PNG files through libpng: reading any PNG as 8-bit RGBA, writing 8-bit RGB.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace bb::tool {

struct TPngImage {
  int32_t Width = 0;
  int32_t Height = 0;
  // The file has an alpha channel (or a transparency chunk).
  bool HasAlpha = false;
  // Width x Height, rows top to bottom: 0x00RRGGBB and, when HasAlpha, the alpha of each.
  std::vector<uint32_t> Pixels;
  std::vector<uint8_t> Alpha;
};

// Throws EFOpenError when the file cannot be read, EInvalidGraphic "<path>: <libpng's reason>"
// for a bad PNG or one larger than a picture may be.
TPngImage ReadPng(const std::filesystem::path& path);

// Writes Width x Height 0x00RRGGBB pixels as an 8-bit RGB PNG (replacing the file in one step).
void WritePng(const std::filesystem::path& path, int32_t width, int32_t height,
              const std::vector<uint32_t>& pixels);

}  // namespace bb::tool
