#pragma once
// The stored form of an item's "Picture.Data": a short string naming the picture class, then
// that class's own bytes.
#include <cstdint>
#include <span>
#include <vector>

#include "sprites/picture.h"

namespace bb {

// "TDIB" (a DIB without file header; nothing after the name: empty) and "TBitmap" (a 4-byte
// length, then a BMP file; length 0: empty) are decoded. "TIcon", "TMetafile" and any other
// class leave the picture empty (no class name) without error. Throws EReadError "Stream read
// error" for missing bytes and EInvalidGraphic for a bad picture.
TPicture ReadPictureData(std::span<const uint8_t> data);

// The "TDIB" form of a picture (see EncodeDib); an empty picture has no data: the caller leaves
// the property out.
std::vector<uint8_t> WritePictureData(const TPicture& picture);

}  // namespace bb
