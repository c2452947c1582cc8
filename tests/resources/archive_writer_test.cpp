// Writing archives: the layout the reader and the original tools expect, and a full round trip.
#include "resources/archive_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/errors.h"
#include "resources/picture_collection.h"
#include "resources/zlib_codec.h"

namespace bb {
namespace {

bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

void Fill(TPictureCollection& list) {
  list.SetRootName("DXImageList1");
  for (size_t i = 0; i < list.ColorTable.size(); ++i) list.ColorTable[i] = uint8_t(i);

  TPictureCollectionItem& few = list.Add();
  few.SetName("tile");
  few.PatternWidth = 40;
  few.PatternHeight = 40;
  few.SkipWidth = 5;
  few.SkipHeight = -3;
  few.SetTransparentColor(0xFF00FF);
  // 85 is two 40-pixel patterns with the 5-pixel gap between them. It is no multiple of four
  // either, so the rows need padding in the stored DIB.
  few.Picture.Width = 85;
  few.Picture.Height = 2;
  // Six colours at most: the key and five greys. That fits a 256-entry palette, which is why the
  // round trip finds 8 bits for this picture.
  for (int i = 0; i < 170; ++i)
    few.Picture.Pixels.push_back(i % 3 == 0 ? 0xFF00FF : uint32_t(i % 5) * 0x111111);

  TPictureCollectionItem& many = list.Add();
  many.SetName("砰砰屋 title");
  many.Transparent = false;
  many.SystemMemory = true;
  many.SetTransparentColor(0x123456);
  many.PatternWidth = 100000;
  many.Picture.Width = 20;
  many.Picture.Height = 30;
  // The factor is odd, so the 600 products stay distinct modulo 2^24. That is more than 8-bit
  // indices can tell apart, and the picture comes back with 24 bits.
  for (int i = 0; i < 600; ++i) many.Picture.Pixels.push_back((uint32_t(i) * 0x010307) & 0xFFFFFF);

  list.Add().SetName("nothing");
}

TEST(ArchiveWriter, RoundTripKeepsPropertiesPixelsAndTheColourTable) {
  TPictureCollection written;
  Fill(written);
  TPictureCollection read;
  read.LoadArchive(WriteArchive(written));

  EXPECT_EQ(read.RootName(), "DXImageList1");
  EXPECT_EQ(read.ColorTable, written.ColorTable);
  ASSERT_EQ(read.Count(), written.Count());
  for (int32_t i = 0; i < read.Count(); ++i) {
    SCOPED_TRACE(i);
    const auto &a = written.Item(i), &b = read.Item(i);
    EXPECT_EQ(b.Name(), a.Name());
    EXPECT_EQ(b.PatternWidth, a.PatternWidth);
    EXPECT_EQ(b.PatternHeight, a.PatternHeight);
    EXPECT_EQ(b.SkipWidth, a.SkipWidth);
    EXPECT_EQ(b.SkipHeight, a.SkipHeight);
    EXPECT_EQ(b.Transparent, a.Transparent);
    EXPECT_EQ(b.SystemMemory, a.SystemMemory);
    EXPECT_EQ(b.TransparentColor(), a.TransparentColor());
    EXPECT_EQ(b.Picture.Width, a.Picture.Width);
    EXPECT_EQ(b.Picture.Height, a.Picture.Height);
    EXPECT_EQ(b.Picture.Pixels, a.Picture.Pixels);
  }
  // Fill sets neither class name nor bit count, so these values are the writer's own choice, seen
  // through the reader.
  EXPECT_EQ(read.Item(0).Picture.ClassName, "TDIB");
  EXPECT_EQ(read.Item(0).Picture.BitCount, 8);
  EXPECT_EQ(read.Item(1).Picture.BitCount, 24);
  EXPECT_TRUE(read.Item(2).Picture.Empty());
}

TEST(ArchiveWriter, LayoutAsTheOriginalToolsWriteIt) {
  TPictureCollection list;
  Fill(list);
  list.Item(1).SkipWidth = 0;
  list.Item(1).SkipHeight = 0;
  list.Item(2).SetTransparentColor(0x654321);
  const std::vector<uint8_t> bytes = WriteArchive(list);

  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1] | (bytes[2] << 8), 10);
  // nameEnd is the index of the name's closing zero. Two bytes of flags and four of length follow
  // it, so the component stream starts at nameEnd + 7; a 27-character name would give 30 and 37.
  const size_t nameEnd = size_t(std::find(bytes.begin() + 3, bytes.end(), 0) - bytes.begin());
  ASSERT_LE(nameEnd - 3, 63u);
  EXPECT_EQ(bytes[nameEnd + 1] | (bytes[nameEnd + 2] << 8), 0x1030);
  const uint32_t length = bytes[nameEnd + 3] | (bytes[nameEnd + 4] << 8) |
                          (bytes[nameEnd + 5] << 16) | (uint32_t(bytes[nameEnd + 6]) << 24);
  EXPECT_EQ(length, bytes.size() - (nameEnd + 7));
  EXPECT_EQ(std::string(bytes.begin() + long(nameEnd) + 7, bytes.begin() + long(nameEnd) + 11),
            "TPF0");
  EXPECT_TRUE(Contains(bytes, "\x1BTPictureCollectionComponent"));
  // 0x10 is the length of the property name, 0x07 the identifier tag and 0x09 the length of the
  // colour name. The literal is split because the c of "clFuchsia" is a hex digit and would be
  // read as part of the last escape.
  EXPECT_TRUE(Contains(bytes,
                       "\x10TransparentColor\x07\x09"
                       "clFuchsia"));
  // Only the first item has gaps; the third has no picture.
  size_t skips = 0, pictures = 0;
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), std::begin("SkipWidth"),
                                                  std::end("SkipWidth") - 1)) != bytes.end();
       ++it)
    ++skips;
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), std::begin("Picture.Data"),
                                                  std::end("Picture.Data") - 1)) != bytes.end();
       ++it)
    ++pictures;
  // A zero gap is left out altogether, and the reader supplies the 0.
  EXPECT_EQ(skips, 1u);
  EXPECT_EQ(pictures, 2u);
}

TEST(ArchiveWriter, PackedArchiveInflatesToThePlainOne) {
  TPictureCollection list;
  Fill(list);
  // Comparing inflated bytes keeps the test independent of how tightly the data was packed.
  EXPECT_EQ(Inflate(WritePackedArchive(list)), WriteArchive(list));
}

TEST(ArchiveWriter, RootNameMustBeAnIdentifier) {
  TPictureCollection list;
  list.SetRootName("my images");
  try {
    // SetRootName accepts the text, and the check comes with writing. The reader refuses a bad
    // root name with the same wording, so the writer must not let one out.
    WriteArchive(list);
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "''my images'' is not a valid component name");
  }
}

}  // namespace
}  // namespace bb
