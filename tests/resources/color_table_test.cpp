// The colour table: fixed colours, the order new colours take slots, what counts as the same
// colour, which pictures contribute, and a full table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "resources/picture_collection.h"

namespace bb {
namespace {

using TEntry = std::array<uint8_t, 4>;

TEntry Slot(const TPictureCollection& list, size_t i) {
  return {list.ColorTable[4 * i], list.ColorTable[4 * i + 1], list.ColorTable[4 * i + 2],
          list.ColorTable[4 * i + 3]};
}

// A 1 x 1 picture of the given class, depth and palette (RGBQUAD entries).
void AddPicture(TPictureCollection& list, const char* className, int32_t bits,
                std::vector<TEntry> palette) {
  TPictureCollectionItem& item = list.Add();
  item.Picture.ClassName = className;
  item.Picture.Width = item.Picture.Height = 1;
  item.Picture.BitCount = bits;
  item.Picture.Pixels = {0};
  item.Picture.Palette = std::move(palette);
}

TEST(ColorTable, OnlyTheFixedColoursWhenNoPictureContributes) {
  TPictureCollection list;
  list.ColorTable.fill(0x55);  // whatever the archive brought is replaced
  AddPicture(list, "TDIB", 24, {});
  AddPicture(list, "TBitmap", 24, {});
  list.Add();  // no picture
  list.BuildColorTable();
  EXPECT_EQ(Slot(list, 0), (TEntry{0, 0, 0, 0}));
  EXPECT_EQ(Slot(list, 1), (TEntry{0, 0, 128, 0}));  // (128, 0, 0) as blue, green, red
  EXPECT_EQ(Slot(list, 7), (TEntry{192, 192, 192, 0}));
  EXPECT_EQ(Slot(list, 248), (TEntry{128, 128, 128, 0}));
  EXPECT_EQ(Slot(list, 252), (TEntry{255, 0, 0, 0}));  // (0, 0, 255)
  EXPECT_EQ(Slot(list, 255), (TEntry{255, 255, 255, 0}));
  for (size_t i = 8; i < 248; ++i) EXPECT_EQ(Slot(list, i), (TEntry{0, 0, 0, 0})) << i;
}

TEST(ColorTable, NewColoursTakeSlotsFromEightInTheOrderMet) {
  TPictureCollection list;
  const TEntry a{1, 2, 3, 0}, b{4, 5, 6, 0}, c{7, 8, 9, 0};
  const TEntry fixedRed{0, 0, 255, 0};
  const TEntry blackWithReserved{0, 0, 0, 5};  // all four bytes count: not the fixed black
  AddPicture(list, "TDIB", 8, {a, fixedRed, b, a, blackWithReserved});
  AddPicture(list, "TDIB", 32, {c});                            // deep pictures give nothing
  AddPicture(list, "TBitmap", 8, {c, TEntry{10, 11, 12, 99}});  // reserved bytes become 0
  list.BuildColorTable();
  EXPECT_EQ(Slot(list, 8), a);
  EXPECT_EQ(Slot(list, 9), b);
  EXPECT_EQ(Slot(list, 10), blackWithReserved);
  EXPECT_EQ(Slot(list, 11), c);
  EXPECT_EQ(Slot(list, 12), (TEntry{10, 11, 12, 0}));
  EXPECT_EQ(Slot(list, 13), (TEntry{0, 0, 0, 0}));
  EXPECT_EQ(Slot(list, 249), fixedRed);
}

TEST(ColorTable, FullTableDropsTheRest) {
  TPictureCollection list;
  std::vector<TEntry> many;
  for (int i = 1; i <= 241; ++i) many.push_back({uint8_t(i), 1, 1, 0});
  AddPicture(list, "TBitmap", 8, many);
  AddPicture(list, "TBitmap", 8, {TEntry{200, 200, 201, 0}});
  list.BuildColorTable();
  EXPECT_EQ(Slot(list, 8), (TEntry{1, 1, 1, 0}));
  EXPECT_EQ(Slot(list, 247), (TEntry{240, 1, 1, 0}));
  for (size_t i = 0; i < 256; ++i) EXPECT_NE(Slot(list, i), (TEntry{241, 1, 1, 0}));
  EXPECT_EQ(Slot(list, 248), (TEntry{128, 128, 128, 0}));
}

}  // namespace
}  // namespace bb
