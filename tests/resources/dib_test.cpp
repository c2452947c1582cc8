// Decoding the pictures the archive stores: every bit depth, compression and row order against
// pixels worked out by hand; the sizes and codes that must be refused; and run-length data
// that tries to write outside the picture.
#include "resources/dib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "resources/errors.h"

namespace bb {
namespace {

using test::InfoHeader;
using test::TBytes;

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000;

TBytes& Quad(TBytes& b, uint32_t rgb, uint8_t reserved = 0) {
  return b.U8(uint8_t(rgb)).U8(uint8_t(rgb >> 8)).U8(uint8_t(rgb >> 16)).U8(reserved);
}

struct TDibCase {
  const char* Name;
  std::vector<uint8_t> Dib;
  int32_t Width, Height, BitCount;
  std::vector<uint32_t> Pixels;  // top-down
  size_t PaletteSize;
};

std::vector<TDibCase> DibCases() {
  std::vector<TDibCase> cases;
  {  // 1 bit, bottom-up: 3 x 2, rows padded to 4 bytes.
    TBytes b = InfoHeader(3, 2, 1);
    Quad(b, K);
    Quad(b, W);
    b.U8(0b01000000).U8(0).U8(0).U8(0);  // bottom row: K W K
    b.U8(0b10100000).U8(0).U8(0).U8(0);  // top row: W K W
    cases.push_back({"1 bit bottom-up", b.bytes, 3, 2, 1, {W, K, W, K, W, K}, 2});
  }
  {  // 4 bits, top-down, a table of 3 (clrUsed); index 5 is past the table: black.
    TBytes b = InfoHeader(3, -2, 4, 0, 3);
    Quad(b, R);
    Quad(b, G);
    Quad(b, B);
    b.U8(0x01).U8(0x20).U8(0).U8(0);  // R G B
    b.U8(0x25).U8(0x00).U8(0).U8(0);  // B (5) R
    cases.push_back({"4 bits top-down", b.bytes, 3, 2, 4, {R, G, B, B, K, R}, 3});
  }
  {  // 8 bits, bottom-up, padding after 2 bytes.
    TBytes b = InfoHeader(2, 2, 8, 0, 2);
    Quad(b, 0x123456);
    Quad(b, 0xABCDEF);
    b.U8(1).U8(0).U8(0xEE).U8(0xEE);  // bottom
    b.U8(0).U8(1).U8(0xEE).U8(0xEE);  // top
    cases.push_back(
        {"8 bits bottom-up", b.bytes, 2, 2, 8, {0x123456, 0xABCDEF, 0xABCDEF, 0x123456}, 2});
  }
  {  // 16 bits without masks: 5-5-5.
    TBytes b = InfoHeader(2, 1, 16);
    b.U16(0x7C00).U16(0x001F);  // red, blue
    cases.push_back({"16 bits 5-5-5", b.bytes, 2, 1, 16, {R, B}, 0});
  }
  {  // 16 bits with 5-6-5 masks; green's six bits expand as v<<2|v>>4.
    TBytes b = InfoHeader(2, 1, 16, 3);
    b.U32(0xF800).U32(0x07E0).U32(0x001F);
    b.U16(0x07E0).U16(uint16_t(0x21 << 5));
    cases.push_back(
        {"16 bits 5-6-5", b.bytes, 2, 1, 16, {G, uint32_t(((0x21 << 2) | (0x21 >> 4)) << 8)}, 0});
  }
  {  // 16 bits with explicit 5-5-5 masks; a 5-bit value expands as v<<3|v>>2.
    TBytes b = InfoHeader(1, 1, 16, 3);
    b.U32(0x7C00).U32(0x03E0).U32(0x001F);
    b.U16(uint16_t(0x10 << 10)).U16(0);
    cases.push_back({"16 bits 5-5-5 masks",
                     b.bytes,
                     1,
                     1,
                     16,
                     {uint32_t(((0x10 << 3) | (0x10 >> 2)) << 16)},
                     0});
  }
  {  // 24 bits, bottom-up, 2 x 2: 6 bytes a row plus 2 of padding.
    TBytes b = InfoHeader(2, 2, 24);
    b.U8(0x03).U8(0x02).U8(0x01).U8(0x06).U8(0x05).U8(0x04).U8(0).U8(0);
    b.U8(0x09).U8(0x08).U8(0x07).U8(0x0C).U8(0x0B).U8(0x0A).U8(0).U8(0);
    cases.push_back(
        {"24 bits bottom-up", b.bytes, 2, 2, 24, {0x070809, 0x0A0B0C, 0x010203, 0x040506}, 0});
  }
  {  // 32 bits, top-down; the fourth byte is ignored.
    TBytes b = InfoHeader(1, -2, 32);
    b.U8(0x33).U8(0x22).U8(0x11).U8(0xFF);
    b.U8(0x66).U8(0x55).U8(0x44).U8(0x00);
    cases.push_back({"32 bits top-down", b.bytes, 1, 2, 32, {0x112233, 0x445566}, 0});
  }
  {  // 32 bits with 8-8-8 masks.
    TBytes b = InfoHeader(1, 1, 32, 3);
    b.U32(0xFF0000).U32(0xFF00).U32(0xFF);
    b.U8(0x30).U8(0x20).U8(0x10).U8(0);
    cases.push_back({"32 bits bit fields", b.bytes, 1, 1, 32, {0x102030}, 0});
  }
  {  // 12-byte core header, 8 bits, three-byte table entries (2 ^ 8 of them).
    TBytes b;
    b.U32(12).U16(2).U16(1).U16(1).U16(8);
    for (int i = 0; i < 256; ++i) b.U8(uint8_t(i)).U8(0).U8(uint8_t(255 - i));  // blue i, red 255-i
    b.U8(0).U8(255).U8(0).U8(0);
    cases.push_back({"core header", b.bytes, 2, 1, 8, {0xFF0000, 0x0000FF}, 256});
  }
  {  // RLE8, 4 x 3: a run, end of line, a literal run, a delta, end of bitmap. Rows bottom-up.
    TBytes b = InfoHeader(4, 3, 8, 1, 3);
    Quad(b, K);
    Quad(b, R);
    Quad(b, G);
    b.U8(4).U8(1).U8(0).U8(0);              // bottom row: R R R R, end of line
    b.U8(0).U8(3).U8(2).U8(1).U8(2).U8(0);  // middle row: literal G R G (padded)
    b.U8(0).U8(2).U8(0).U8(1);              // delta: up one row, same column (3)
    b.U8(1).U8(1);                          // top row, column 3: R
    b.U8(0).U8(1);                          // end of bitmap
    cases.push_back({"RLE8", b.bytes, 4, 3, 8, {K, K, K, R, G, R, G, K, R, R, R, R}, 3});
  }
  {  // RLE4, 5 x 1: a run alternating two indices, then a literal of 2 nibbles.
    TBytes b = InfoHeader(5, 1, 4, 2, 3);
    Quad(b, K);
    Quad(b, R);
    Quad(b, B);
    b.U8(3).U8(0x12);                 // R B R
    b.U8(0).U8(3).U8(0x21).U8(0x00);  // literal B R K? only 2 more fit: B R
    b.U8(0).U8(1);
    cases.push_back({"RLE4", b.bytes, 5, 1, 4, {R, B, R, B, R}, 3});
  }
  {  // 24 bits carrying an optimisation palette of 300 entries: passed over to the pixels.
    TBytes b = InfoHeader(1, 1, 24, 0, 300);
    for (int i = 0; i < 300; ++i) Quad(b, 0xEEEEEE);
    b.U8(0x03).U8(0x02).U8(0x01).U8(0);
    cases.push_back({"24 bits, 300 colours used", b.bytes, 1, 1, 24, {0x010203}, 0});
  }
  {  // 8 bits naming 257 colours: the first 256 are the palette, the 257th is passed over.
    TBytes b = InfoHeader(2, 1, 8, 0, 257);
    for (int i = 0; i < 257; ++i) Quad(b, uint32_t(i == 256 ? 0xEEEEEE : i));
    b.U8(255).U8(7).U8(0).U8(0);
    cases.push_back({"8 bits, 257 colours used", b.bytes, 2, 1, 8, {255, 7}, 256});
  }
  return cases;
}

TEST(DecodeDib, EveryDepthCompressionAndRowOrder) {
  for (const auto& c : DibCases()) {
    SCOPED_TRACE(c.Name);
    const TPicture picture = DecodeDib(c.Dib);
    EXPECT_EQ(picture.Width, c.Width);
    EXPECT_EQ(picture.Height, c.Height);
    EXPECT_EQ(picture.BitCount, c.BitCount);
    EXPECT_EQ(picture.Pixels, c.Pixels);
    EXPECT_EQ(picture.Palette.size(), c.PaletteSize);
  }
}

TEST(DecodeDib, PaletteKeepsTheStoredEntriesWithTheirReservedByte) {
  TBytes b = InfoHeader(1, 1, 8, 0, 2);
  Quad(b, 0x102030, 7);
  Quad(b, 0x405060, 0);
  b.U32(0);
  const TPicture picture = DecodeDib(b.bytes);
  ASSERT_EQ(picture.Palette.size(), 2u);
  EXPECT_EQ(picture.Palette[0], (std::array<uint8_t, 4>{0x30, 0x20, 0x10, 7}));
}

struct TBadDib {
  const char* Name;
  std::vector<uint8_t> Dib;
  bool ShortRead;  // EReadError "Stream read error" rather than EInvalidGraphic "DIB is invalid"
};

std::vector<TBadDib> BadDibs() {
  std::vector<TBadDib> cases;
  auto withRows = [](TBytes b, size_t n) {
    for (size_t i = 0; i < n; ++i) b.U8(0);
    return b.bytes;
  };
  TBytes odd;
  odd.U32(20).U32(1).U32(1);
  cases.push_back({"header size 20", withRows(odd, 16), false});
  cases.push_back({"2 bits", withRows(InfoHeader(1, 1, 2), 64), false});
  cases.push_back({"JPEG compression", withRows(InfoHeader(1, 1, 24, 4), 64), false});
  cases.push_back({"RLE8 at 4 bits", withRows(InfoHeader(1, 1, 4, 1), 64), false});
  cases.push_back({"RLE4 at 8 bits", withRows(InfoHeader(1, 1, 8, 2), 64), false});
  cases.push_back({"top-down RLE", withRows(InfoHeader(1, -1, 8, 1), 1100), false});
  cases.push_back({"width 0", withRows(InfoHeader(0, 1, 24), 64), false});
  cases.push_back({"negative width", withRows(InfoHeader(-4, 1, 24), 64), false});
  cases.push_back({"height 0", withRows(InfoHeader(1, 0, 24), 64), false});
  cases.push_back({"height INT_MIN", withRows(InfoHeader(1, INT32_MIN, 24), 64), false});
  cases.push_back({"colour table over 256 cut short",
                   withRows(InfoHeader(1, 1, 24, 0, 0xFFFFFFFF), 2000), true});
  cases.push_back({"too many pixels", withRows(InfoHeader(100000, 100000, 1), 64), false});
  cases.push_back({"width so large that rows would overflow",
                   withRows(InfoHeader(INT32_MAX, 1, 32), 64), false});
  TBytes odd16 = InfoHeader(1, 1, 16, 3);
  odd16.U32(0xF000).U32(0x0FF0).U32(0x000F);
  cases.push_back({"16-bit masks 4-8-4", withRows(odd16, 4), false});
  TBytes odd24 = InfoHeader(1, 1, 24, 3);
  odd24.U32(0xFF).U32(0xFF00).U32(0xFF0000);
  cases.push_back({"24-bit masks reversed", withRows(odd24, 4), false});

  cases.push_back({"nothing but part of the size", {40, 0}, true});
  cases.push_back({"header cut short", {40, 0, 0, 0, 1, 0, 0, 0}, true});
  cases.push_back({"colour table cut short", withRows(InfoHeader(1, 1, 8), 100), true});
  cases.push_back({"rows cut short", withRows(InfoHeader(4, 4, 24), 47), true});
  cases.push_back({"masks cut short", withRows(InfoHeader(4, 4, 16, 3), 8), true});
  cases.push_back({"huge height, few rows", withRows(InfoHeader(4, 60000, 32), 64), true});
  return cases;
}

TEST(DecodeDib, RefusesBadPicturesWithTheRightError) {
  for (const auto& c : BadDibs()) {
    SCOPED_TRACE(c.Name);
    try {
      DecodeDib(c.Dib);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_FALSE(c.ShortRead);
      EXPECT_STREQ(e.what(), "DIB is invalid");
    } catch (const EReadError& e) {
      EXPECT_TRUE(c.ShortRead);
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
}

// Every escape of the run-length codes aimed past the picture: nothing is written outside it,
// and what lies inside comes out as the codes say.
TEST(DecodeDib, RunLengthCodesNeverWriteOutsideThePicture) {
  struct TRleCase {
    const char* Name;
    uint32_t Compression;
    std::vector<uint8_t> Codes;
    std::vector<uint32_t> Pixels;  // 3 x 2, top-down
  };
  const std::vector<TRleCase> cases = {
      {"run longer than the row", 1, {255, 1, 0, 1}, {K, K, K, R, R, R}},
      {"literal longer than the row", 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}, {K, K, K, R, R, R}},
      {"delta past the right edge, then a run", 1, {0, 2, 200, 0, 3, 1, 0, 1}, {K, K, K, K, K, K}},
      {"delta past the top", 1, {0, 2, 0, 250, 3, 1, 0, 1}, {K, K, K, K, K, K}},
      {"more lines than rows", 1, {0, 0, 0, 0, 0, 0, 0, 0, 3, 1}, {K, K, K, K, K, K}},
      {"literal cut short by the end of data", 1, {0, 9, 1, 1}, {K, K, K, R, R, K}},
      {"codes end without end of bitmap", 1, {2, 1}, {K, K, K, R, R, K}},
      {"RLE4 run longer than the row", 2, {255, 0x11, 0, 1}, {K, K, K, R, R, R}},
      {"RLE4 literal longer than the data", 2, {0, 200, 0x11}, {K, K, K, R, R, K}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes b = InfoHeader(3, 2, c.Compression == 1 ? 8 : 4, c.Compression, 2);
    Quad(b, K);
    Quad(b, R);
    b.Raw(c.Codes);
    const TPicture picture = DecodeDib(b.bytes);
    EXPECT_EQ(picture.Pixels, c.Pixels);
  }
}

// "BM", file size, two reserved words, the offset of the rows; then the DIB.
std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& dib, uint32_t bitsOffset,
                             const char* magic = "BM") {
  TBytes b;
  b.U8(uint8_t(magic[0]))
      .U8(uint8_t(magic[1]))
      .U32(uint32_t(14 + dib.size()))
      .U32(0)
      .U32(bitsOffset);
  return b.Raw(dib).bytes;
}

TEST(DecodeBmpFile, RowsStartWhereTheFileHeaderSays) {
  TBytes gap = InfoHeader(1, 1, 24);
  gap.U8(0xAA).U8(0xAA);                 // two bytes some writers leave before the rows
  gap.U8(0x01).U8(0x02).U8(0x03).U8(0);  // one pixel, padded
  const TPicture picture = DecodeBmpFile(BmpFile(gap.bytes, 14 + 40 + 2));
  EXPECT_EQ(picture.Pixels, std::vector<uint32_t>{0x030201});
}

TEST(DecodeBmpFile, TodaysLargerHeadersWithTheirMasksInside) {
  TBytes v5;
  v5.U32(124).U32(1).U32(1).U16(1).U16(16).U32(3).U32(4).U32(0).U32(0).U32(0).U32(0);
  v5.U32(0xF800).U32(0x07E0).U32(0x001F).U32(0);  // masks, alpha mask
  for (int i = 0; i < 124 - 56; ++i) v5.U8(0);
  v5.U16(0xF800).U16(0);
  const TPicture picture = DecodeBmpFile(BmpFile(v5.bytes, 14 + 124));
  EXPECT_EQ(picture.Pixels, std::vector<uint32_t>{R});
}

TEST(DecodeBmpFile, BadFilesAreNotValidBitmaps) {
  TBytes one = InfoHeader(1, 1, 24);
  one.U32(0);
  for (const auto& bytes : {BmpFile(one.bytes, 54, "BX"), BmpFile(one.bytes, 5000),
                            BmpFile(one.bytes, 20), std::vector<uint8_t>{'B', 'M', 0}}) {
    try {
      DecodeBmpFile(bytes);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
  }
  // A DIB header the 40-byte reader would refuse stays refused in a file, with the file's words.
  TBytes odd;
  odd.U32(20).U32(1).U32(1).U32(0).U32(0);
  EXPECT_THROW(DecodeBmpFile(BmpFile(odd.bytes, 0)), EInvalidGraphic);
}

TEST(EncodeDib, EightBitsForFewColoursTwentyFourForMany) {
  TPicture few;
  few.Width = 3;
  few.Height = 2;
  few.Pixels = {R, G, B, B, G, R};
  TPicture decoded = DecodeDib(EncodeDib(few));
  EXPECT_EQ(decoded.BitCount, 8);
  EXPECT_EQ(decoded.Pixels, few.Pixels);
  EXPECT_EQ(decoded.Palette.size(), 3u);

  TPicture many;
  many.Width = 300;
  many.Height = 1;
  for (uint32_t i = 0; i < 300; ++i) many.Pixels.push_back(i * 0x010203 & 0xFFFFFF);
  decoded = DecodeDib(EncodeDib(many));
  EXPECT_EQ(decoded.BitCount, 24);
  EXPECT_EQ(decoded.Pixels, many.Pixels);
}

TEST(EncodeDib, KeepsThePicturesOwnPaletteWhenItCoversEveryPixel) {
  TPicture picture;
  picture.Width = 2;
  picture.Height = 1;
  picture.Pixels = {B, R};
  picture.Palette = {{0, 0, 0, 0}, {0, 0, 0xFF, 9}, {0xFF, 0, 0, 0}};  // black, red, blue
  const TPicture decoded = DecodeDib(EncodeDib(picture));
  EXPECT_EQ(decoded.Palette, picture.Palette);
  EXPECT_EQ(decoded.Pixels, picture.Pixels);
  EXPECT_TRUE(EncodeDib(TPicture{}).empty());
}

}  // namespace
}  // namespace bb
