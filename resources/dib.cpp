#include "resources/dib.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "resources/byte_reader.h"
#include "resources/errors.h"

namespace bb {

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

struct TDibOptions {
  const char* InvalidMessage = kDibInvalid;
  // Accept the V4/V5 info headers (BMP files from today's tools carry them).
  bool ExtendedHeaders = false;
  // Where the pixel rows start, from the start of the DIB; unset: right after the colour table.
  std::optional<uint64_t> BitsOffset;
};

struct TMasks {
  uint32_t Red = 0, Green = 0, Blue = 0;
};

constexpr uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

uint32_t EntryColor(const std::array<uint8_t, 4>& e) {
  return (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
}

using TColors = std::array<uint32_t, 256>;

// Run-length decoding, rows counted from the bottom. Every write is clipped to the picture; a
// code stream that ends early leaves the rest in colour 0.
void DecodeRle(std::span<const uint8_t> data, bool fourBit, const TColors& colors, int32_t width,
               int32_t height, std::vector<uint32_t>& pixels) {
  int64_t x = 0, y = 0;
  size_t pos = 0;
  auto put = [&](uint8_t index) {
    if (x >= 0 && x < width && y < height)
      pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)] = colors[index];
    ++x;
  };
  while (pos + 2 <= data.size() && y < height) {
    const uint8_t count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) {
        if (x >= width) break;  // the rest of an overlong run falls off the row
        put(fourBit ? uint8_t(i % 2 == 0 ? value >> 4 : value & 15) : value);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // move right and up
      if (pos + 2 > data.size()) break;
      x += data[pos];
      y += data[pos + 1];
      pos += 2;
    } else {  // a run of literal pixels, padded to a whole 16-bit word
      const size_t bytes = fourBit ? (size_t(value) + 1) / 2 : value;
      const size_t literal = std::min(bytes, data.size() - pos);
      for (uint32_t i = 0; i < value; ++i) {
        const size_t at = fourBit ? i / 2 : i;
        if (at >= literal) break;
        const uint8_t b = data[pos + at];
        put(fourBit ? uint8_t(i % 2 == 0 ? b >> 4 : b & 15) : b);
      }
      pos += bytes + (bytes & 1);
    }
  }
}

TPicture DecodeDibWith(std::span<const uint8_t> dib, const TDibOptions& options) {
  auto invalid = [&]() -> EInvalidGraphic { return EInvalidGraphic(options.InvalidMessage); };
  TByteReader r(dib);
  const uint32_t headerSize = r.U32();
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = kBiRgb, colorsUsed = 0, sizeImage = 0;
  size_t entrySize = 4;
  std::optional<TMasks> masks;
  if (headerSize == 12) {
    width = r.U16();
    height = r.U16();
    r.U16();  // planes
    bits = r.U16();
    entrySize = 3;
  } else if (headerSize == 40 ||
             (options.ExtendedHeaders &&
              (headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124))) {
    width = r.I32();
    height = r.I32();
    r.U16();  // planes
    bits = r.U16();
    compression = r.U32();
    sizeImage = r.U32();
    r.Skip(8);  // resolution
    colorsUsed = r.U32();
    r.U32();  // important colours
    if (headerSize > 40) {
      // The later headers hold the masks themselves, whatever the compression.
      TMasks inHeader{r.U32(), r.U32(), r.U32()};
      if (compression == kBiBitfields) masks = inHeader;
      r.Skip(headerSize - 52);
    }
  } else {
    throw invalid();
  }

  if (width <= 0 || height == 0) throw invalid();
  const bool topDown = height < 0;
  height = topDown ? -height : height;
  if (uint64_t(width) * uint64_t(height) > kMaxPicturePixels) throw invalid();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw invalid();
  switch (compression) {
    case kBiRgb:
      break;
    case kBiRle8:
    case kBiRle4:
      // Compressed rows only go bottom-up, and only at their own depth.
      if (topDown || bits != (compression == kBiRle8 ? 8u : 4u)) throw invalid();
      break;
    case kBiBitfields:
      if (!masks) masks = TMasks{r.U32(), r.U32(), r.U32()};
      break;
    default:
      throw invalid();
  }
  if (masks) {
    const bool ok =
        bits == 16 ? (masks->Red == 0x7C00 && masks->Green == 0x03E0 && masks->Blue == 0x1F) ||
                         (masks->Red == 0xF800 && masks->Green == 0x07E0 && masks->Blue == 0x1F)
                   : masks->Red == 0xFF0000 && masks->Green == 0xFF00 && masks->Blue == 0xFF;
    if (!ok) throw invalid();
  }
  const bool green6 = masks && bits == 16 && masks->Green == 0x07E0;

  // A larger table than 256 (a 16/24/32-bit picture's optimisation palette may be one) keeps
  // its first 256 entries; the rest are passed over to where the pixels begin.
  const uint64_t stored = colorsUsed != 0 ? colorsUsed : (bits <= 8 ? 1u << bits : 0u);
  const uint32_t entries = uint32_t(std::min<uint64_t>(stored, 256));
  TPicture picture;
  picture.Width = int32_t(width);
  picture.Height = int32_t(height);
  picture.BitCount = int32_t(bits);
  std::vector<std::array<uint8_t, 4>> table(entries);
  for (auto& e : table) {
    auto raw = r.Bytes(entrySize);
    e = {raw[0], raw[1], raw[2], entrySize == 4 ? raw[3] : uint8_t(0)};
  }
  if (bits <= 8) picture.Palette = table;

  if (options.BitsOffset) {
    if (*options.BitsOffset < r.Position() || *options.BitsOffset > dib.size()) throw invalid();
    r.Skip(size_t(*options.BitsOffset - r.Position()));
  } else if (stored > entries) {
    r.Skip(size_t((stored - entries) * entrySize));  // at most 2^32 entries of 4 bytes
  }

  const size_t w = size_t(width), h = size_t(height);
  TColors colors{};  // indices past the table are black
  for (size_t i = 0; i < table.size(); ++i) colors[i] = EntryColor(table[i]);
  auto colorOf = [&](uint32_t index) { return colors[index & 255]; };

  if (compression == kBiRle8 || compression == kBiRle4) {
    std::span<const uint8_t> data = r.Rest();
    if (sizeImage != 0 && sizeImage < data.size()) data = data.first(sizeImage);
    picture.Pixels.assign(w * h, colors[0]);
    DecodeRle(data, compression == kBiRle4, colors, int32_t(width), int32_t(height),
              picture.Pixels);
    return picture;
  }

  // Row sizes in 64 bits: width and bits are bounded above, so this cannot overflow. The rows
  // must all be there before anything is allocated for them.
  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  const auto rows = r.Bytes(size_t(stride * uint64_t(height)));
  picture.Pixels.assign(w * h, 0);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = rows.data() + (topDown ? y : h - 1 - y) * size_t(stride);
    uint32_t* out = picture.Pixels.data() + y * w;
    switch (bits) {
      case 1:
        for (size_t x = 0; x < w; ++x) out[x] = colorOf((row[x / 8] >> (7 - x % 8)) & 1);
        break;
      case 4:
        for (size_t x = 0; x < w; ++x)
          out[x] = colorOf(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
        break;
      case 8:
        for (size_t x = 0; x < w; ++x) out[x] = colorOf(row[x]);
        break;
      case 16:
        for (size_t x = 0; x < w; ++x) {
          const uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
          const uint32_t red = green6 ? Expand5((v >> 11) & 31) : Expand5((v >> 10) & 31);
          const uint32_t green = green6 ? Expand6((v >> 5) & 63) : Expand5((v >> 5) & 31);
          out[x] = (red << 16) | (green << 8) | Expand5(v & 31);
        }
        break;
      case 24:
        for (size_t x = 0; x < w; ++x)
          out[x] = (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
        break;
      case 32:
        for (size_t x = 0; x < w; ++x)
          out[x] = (uint32_t(row[4 * x + 2]) << 16) | (uint32_t(row[4 * x + 1]) << 8) | row[4 * x];
        break;
    }
  }
  return picture;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

TPicture DecodeDib(std::span<const uint8_t> dib) { return DecodeDibWith(dib, TDibOptions{}); }

TPicture DecodeBmpFile(std::span<const uint8_t> file) {
  if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') throw EInvalidGraphic(kBitmapInvalid);
  TByteReader r(file);
  r.Skip(10);
  const uint32_t bitsAt = r.U32();
  TDibOptions options;
  options.InvalidMessage = kBitmapInvalid;
  options.ExtendedHeaders = true;
  // Some writers leave the offset 0: the rows then follow the colour table.
  if (bitsAt != 0) {
    if (bitsAt < 14) throw EInvalidGraphic(kBitmapInvalid);
    options.BitsOffset = uint64_t(bitsAt) - 14;
  }
  return DecodeDibWith(file.subspan(14), options);
}

std::vector<uint8_t> EncodeDib(const TPicture& picture) {
  std::vector<uint8_t> out;
  if (picture.Empty()) return out;
  const size_t w = size_t(picture.Width), h = size_t(picture.Height);

  // The picture's own palette when it covers every pixel (keeps the colour table as it was),
  // else the colours in order of first appearance when there are few enough.
  std::vector<std::array<uint8_t, 4>> palette;
  std::unordered_map<uint32_t, uint8_t> indexOf;
  bool indexed = false;
  if (!picture.Palette.empty() && picture.Palette.size() <= 256) {
    for (size_t i = 0; i < picture.Palette.size(); ++i)
      indexOf.emplace(EntryColor(picture.Palette[i]), uint8_t(i));
    indexed = std::all_of(picture.Pixels.begin(), picture.Pixels.end(),
                          [&](uint32_t p) { return indexOf.count(p & 0xFFFFFF) != 0; });
    if (indexed) palette = picture.Palette;
  }
  if (!indexed) {
    indexOf.clear();
    indexed = true;
    for (uint32_t p : picture.Pixels) {
      p &= 0xFFFFFF;
      if (indexOf.count(p)) continue;
      if (palette.size() == 256) {
        indexed = false;
        break;
      }
      indexOf.emplace(p, uint8_t(palette.size()));
      palette.push_back({uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 0});
    }
  }

  const uint32_t bits = indexed ? 8 : 24;
  const size_t stride = (w * bits / 8 + 3) & ~size_t(3);
  PutU32(out, 40);
  PutU32(out, uint32_t(picture.Width));
  PutU32(out, uint32_t(picture.Height));
  PutU16(out, 1);
  PutU16(out, bits);
  PutU32(out, kBiRgb);
  PutU32(out, uint32_t(stride * h));
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, indexed ? uint32_t(palette.size()) : 0);
  PutU32(out, 0);
  if (indexed)
    for (const auto& e : palette) out.insert(out.end(), e.begin(), e.end());
  const size_t start = out.size();
  out.resize(start + stride * h, 0);
  for (size_t y = 0; y < h; ++y) {
    uint8_t* row = out.data() + start + (h - 1 - y) * stride;
    const uint32_t* in = picture.Pixels.data() + y * w;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t p = in[x] & 0xFFFFFF;
      if (indexed) {
        row[x] = indexOf.at(p);
      } else {
        row[3 * x] = uint8_t(p);
        row[3 * x + 1] = uint8_t(p >> 8);
        row[3 * x + 2] = uint8_t(p >> 16);
      }
    }
  }
  return out;
}

}  // namespace bb
