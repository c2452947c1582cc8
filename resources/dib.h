#pragma once
// Windows device-independent bitmaps: the stored form of "TDIB" pictures (info header, colour
// masks, colour table, pixel rows) and of "TBitmap" pictures (a whole BMP file).
#include <cstdint>
#include <span>
#include <vector>

#include "sprites/picture.h"

namespace bb {

// Pictures larger than this many pixels are refused as invalid: no game picture comes near it,
// and it keeps a forged size from asking for gigabytes.
inline constexpr uint64_t kMaxPicturePixels = uint64_t(64) << 20;

// Decodes a DIB: a 40-byte info header or a 12-byte core header; 1, 4, 8, 16 (5-5-5 or 5-6-5),
// 24 or 32 bits; uncompressed, RLE8, RLE4 or bit fields; rows bottom-up or top-down. The
// picture's ClassName is left empty. Throws EReadError "Stream read error" when bytes the
// headers promise are missing, EInvalidGraphic "DIB is invalid" for anything else wrong.
TPicture DecodeDib(std::span<const uint8_t> dib);

// Decodes a BMP file ("BM", the 14-byte file header, then a DIB whose rows start where the file
// header says; the larger V4/V5 info headers are accepted too). Throws EInvalidGraphic
// "Bitmap image is not valid" for a bad file, EReadError "Stream read error" for missing bytes.
TPicture DecodeBmpFile(std::span<const uint8_t> file);

// The DIB our writers store: bottom-up, uncompressed, 8 bits with a colour table when the
// picture has at most 256 colours (its own palette kept when it covers every pixel), else 24
// bits. An empty picture gives no bytes.
std::vector<uint8_t> EncodeDib(const TPicture& picture);

}  // namespace bb
