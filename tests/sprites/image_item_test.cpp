// Image items: how a picture is cut into patterns, prepared or not, and how a pattern lands on a
// surface (clipping on every edge, the colour key).
#include "sprites/image_item.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/color.h"

namespace bb {
namespace {

// A picture whose every pixel differs from its neighbours (0x00RRGGBB).
TPicture MakePicture(int32_t w, int32_t h) {
  TPicture p;
  p.ClassName = "TDIB";
  p.Width = w;
  p.Height = h;
  p.BitCount = 24;
  // Negative sizes count as 0 here; cast to size_t they would ask for a huge buffer.
  p.Pixels.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
  // Each column adds 8 to red and each row 4 to green, one step of the 5-6-5 format, so neighbours
  // still differ after conversion. Red repeats after 32 columns and green after 64 rows; blue
  // stays 0x18. Pixel (33, 2) has red 264 & 0xF8 = 8 and green 8, giving 0x00080818.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      p.Pixels[size_t(y) * size_t(w) + size_t(x)] =
          (uint32_t((x * 8) & 0xF8) << 16) | (uint32_t((y * 4) & 0xFC) << 8) | 0x18;
  return p;
}

// Reads the source picture, not the item's prepared copy, so a wrong conversion in Prepare shows
// up. The position must lie inside the picture.
uint16_t Expected565(const TPicture& p, int32_t x, int32_t y) {
  const uint32_t rgb = p.Pixels[size_t(y) * size_t(p.Width) + size_t(x)];
  return ToRGB565(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

struct TGrid {
  int32_t picW, picH, patW, patH, skipW, skipH;
};

TPictureCollectionItem MakeItem(const TGrid& g) {
  TPictureCollectionItem item;
  item.Picture = MakePicture(g.picW, g.picH);
  item.PatternWidth = g.patW;
  item.PatternHeight = g.patH;
  item.SkipWidth = g.skipW;
  item.SkipHeight = g.skipH;
  return item;
}

TEST(ImageItemTest, SizesFallBackToThePicture) {
  TPictureCollectionItem item = MakeItem({160, 40, 0, -3, 0, 0});
  EXPECT_EQ(item.Width(), 160);
  EXPECT_EQ(item.Height(), 40);
  item.PatternWidth = 40;
  EXPECT_EQ(item.Width(), 40);
}

struct TGridCase {
  const char* what;
  TGrid grid;
  int32_t unpreparedTotal, preparedTotal;
  int32_t probe;  // a pattern whose rectangle is checked
  TRect probeRect;
};

TEST(ImageItemTest, PatternGrids) {
  // With gaps, a cell is 40 + 5 = 45 pixels wide and the last pattern needs no gap after it: (130
  // + 5) / 45 = 3 columns by (85 + 5) / 45 = 2 rows make 6, and pattern 4 is column 1 of row 1, at
  // (45, 45). A 132-pixel width also holds 3 columns, yet the total before preparing is 2.
  const TGridCase cases[] = {
      {"strip of four", {160, 40, 40, 40, 0, 0}, 4, 4, 3, {120, 0, 160, 40}},
      {"with gaps", {130, 85, 40, 40, 5, 5}, 6, 6, 4, {45, 45, 85, 85}},
      {"last column without its gap", {132, 40, 40, 40, 5, 0}, 2, 3, 2, {90, 0, 130, 40}},
      {"no pattern size", {50, 30, 0, 0, 0, 0}, 1, 1, 0, {0, 0, 50, 30}},
      {"no pattern size, gaps", {50, 30, 0, 0, 7, 7}, 28, 1, 0, {0, 0, 50, 30}},
      {"pattern is the picture, gaps", {50, 30, 50, 30, 9, 9}, 1, 1, 0, {0, 0, 50, 30}},
      {"one row of two", {80, 40, 40, 0, 0, 0}, 1, 2, 1, {40, 0, 80, 40}},
      {"leftover pixels never shown", {100, 50, 40, 40, 0, 0}, 2, 2, 1, {40, 0, 80, 40}},
      {"pattern wider than picture", {30, 30, 40, 30, 0, 0}, 0, 0, 0, {}},
      {"cell of zero width", {40, 40, 10, 10, -10, 0}, 1, 0, 0, {}},
      {"cell of negative height", {40, 40, 10, 10, 0, -20}, 1, 0, 0, {}},
      {"negative gaps that still leave a cell", {40, 10, 10, 10, -5, 0}, 8, 7, 6, {30, 0, 40, 10}},
      {"huge gap", {100, 10, 50, 0, INT32_MAX, 0}, 1, 1, 0, {0, 0, 50, 10}},
  };
  for (const TGridCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPictureCollectionItem item = MakeItem(c.grid);
    EXPECT_EQ(item.PatternTotal(), c.unpreparedTotal);
    item.Prepare();
    EXPECT_TRUE(item.Prepared());
    EXPECT_EQ(item.PatternTotal(), c.preparedTotal);
    // Where the prepared total is 0, probe 0 is itself past the end and its rectangle is empty,
    // though the item still counts as prepared.
    EXPECT_EQ(item.PatternRect(c.probe), c.probeRect);
    EXPECT_EQ(item.PatternRect(c.preparedTotal), TRect{}) << "one past the last";
    EXPECT_EQ(item.PatternRect(-1), TRect{});
    item.Unprepare();
    EXPECT_EQ(item.PatternTotal(), c.unpreparedTotal);
  }
}

TEST(ImageItemTest, StripPatternsInOrder) {
  TPictureCollectionItem item = MakeItem({160, 40, 40, 40, 0, 0});
  item.Prepare();
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(item.PatternRect(i), (TRect{40 * i, 0, 40 * i + 40, 40}));
}

TEST(ImageItemTest, OnePixelPatternsOnALargePicture) {
  TPictureCollectionItem item = MakeItem({2000, 1500, 1, 1, 0, 0});
  item.Prepare();
  EXPECT_EQ(item.PatternTotal(), 3'000'000);
  EXPECT_EQ(item.PatternRect(2'999'999), (TRect{1999, 1499, 2000, 1500}));
  // Patterns run row by row: 2001 is one full row of 2000 plus 1, so column 1 of row 1.
  EXPECT_EQ(item.PatternRect(2001), (TRect{1, 1, 2, 2}));
}

TEST(ImageItemTest, NoPictureHasNothingToCut) {
  for (const TGrid& g : {TGrid{0, 0, 0, 0, 0, 0}, TGrid{0, 0, 40, 40, 0, 0},
                         TGrid{0, 0, 0, 0, 5, 5}, TGrid{40, 0, 40, 40, 0, 0}}) {
    TPictureCollectionItem item = MakeItem(g);
    EXPECT_EQ(item.PatternTotal(), 0);
    item.Prepare();
    EXPECT_FALSE(item.Prepared());
    EXPECT_EQ(item.PatternRect(0), TRect{});
  }
}

TEST(ImageItemTest, PictureWithTooFewPixelsIsNotPrepared) {
  TPictureCollectionItem item = MakeItem({40, 40, 0, 0, 0, 0});
  item.Picture.Pixels.resize(40 * 39);
  item.Prepare();
  EXPECT_FALSE(item.Prepared());
  TSurface target(50, 50);
  item.DrawPattern(target, 0, 0, 0);
  EXPECT_EQ(target, TSurface(50, 50));
}

TEST(ImageItemTest, PrepareConvertsByTruncation) {
  TPictureCollectionItem item;
  item.Picture = MakePicture(2, 1);
  item.Picture.Pixels = {0x00FF8040, 0x0007030F};
  item.Transparent = false;
  item.Prepare();
  TSurface target(2, 1);
  item.DrawPattern(target, 0, 0, 0);
  EXPECT_EQ(target.Pixel(0, 0), ToRGB565(0xFF, 0x80, 0x40));
  // Worked out by shifts, so ToRGB565 is checked too: 0xFF >> 3 = 31, 0x80 >> 2 = 32, 0x40 >> 3 =
  // 8.
  EXPECT_EQ(target.Pixel(0, 0), (31 << 11) | (32 << 5) | 8);
  EXPECT_EQ(target.Pixel(1, 0), 1) << "0x07 red and 0x03 green truncate to 0, 0x0F blue to 1";
}

// What DrawPattern must leave on a surface: drawn pixel by pixel, the slow obvious way.
TSurface Reference(const TPictureCollectionItem& item, int32_t sw, int32_t sh, int32_t x, int32_t y,
                   int32_t i, std::optional<uint16_t> key) {
  TSurface s(sw, sh);
  // The background has blue 20 while MakePicture's colours have blue 3 once converted, so a pixel
  // wrongly drawn or skipped cannot pass for the other.
  s.Fill(0x1234);
  // The rectangle comes from the item itself, so a comparison with this surface tests drawing
  // only; PatternGrids tests the cutting.
  const TRect r = item.PatternRect(i);
  for (int64_t py = r.Top; py < r.Bottom; ++py)
    for (int64_t px = r.Left; px < r.Right; ++px) {
      // 64 bits, because x near INT32_MAX plus a pixel offset would overflow int32_t.
      const int64_t tx = x + (px - r.Left), ty = y + (py - r.Top);
      if (tx < 0 || ty < 0 || tx >= sw || ty >= sh) continue;
      const uint16_t v = Expected565(item.Picture, int32_t(px), int32_t(py));
      if (key && v == *key) continue;
      s.SetPixel(int32_t(tx), int32_t(ty), v);
    }
  return s;
}

TEST(ImageItemTest, DrawPatternClipsOnEveryEdge) {
  TPictureCollectionItem item = MakeItem({40, 20, 10, 10, 0, 0});
  item.Transparent = false;
  item.Prepare();
  // Patterns are 10 x 10 and the target 30 x 20: x = 29 leaves one column showing, while x = -10
  // and x = 30 are just off either side. The extreme values would overflow a plain 32-bit x +
  // width or width - x.
  const struct {
    int32_t x, y, i;
  } cases[] = {
      {5, 5, 0},         {-3, 5, 1},        {26, 5, 2},          {5, -4, 3},
      {5, 16, 4},        {-9, -9, 5},       {29, 19, 6},         {-10, 5, 7},
      {30, 5, 0},        {5, 20, 1},        {31, 5, 2},          {INT32_MIN, 0, 3},
      {INT32_MAX, 0, 4}, {0, INT32_MIN, 5}, {-2147483640, 3, 6}, {0, INT32_MAX, 7},
  };
  for (const auto& c : cases) {
    TSurface target(30, 20);
    target.Fill(0x1234);
    item.DrawPattern(target, c.x, c.y, c.i);
    EXPECT_EQ(target, Reference(item, 30, 20, c.x, c.y, c.i, std::nullopt))
        << c.x << "," << c.y << " pattern " << c.i;
  }
}

TEST(ImageItemTest, PatternHangingOffTheLeftShowsItsRightPart) {
  TPictureCollectionItem item = MakeItem({40, 40, 40, 40, 0, 0});
  item.Transparent = false;
  item.Prepare();
  TSurface target(100, 100);
  // Ten columns are cut off, so target column 0 shows picture column 10, column 29 shows 39, and
  // column 30 stays untouched.
  item.DrawPattern(target, -10, 0, 0);
  EXPECT_EQ(target.Pixel(0, 0), Expected565(item.Picture, 10, 0));
  EXPECT_EQ(target.Pixel(29, 39), Expected565(item.Picture, 39, 39));
  EXPECT_EQ(target.Pixel(30, 0), 0);
}

TEST(ImageItemTest, BadIndexOrUnpreparedDrawsNothing) {
  TPictureCollectionItem item = MakeItem({160, 40, 40, 40, 0, 0});
  item.Transparent = false;
  TSurface target(200, 50);
  item.DrawPattern(target, 0, 0, 0);
  EXPECT_EQ(target, TSurface(200, 50)) << "unprepared";
  item.Prepare();
  for (int32_t i : {-1, 4, INT32_MAX, INT32_MIN}) item.DrawPattern(target, 0, 0, i);
  EXPECT_EQ(target, TSurface(200, 50));
}

TEST(ImageItemTest, ColourKey) {
  // Pixels are 0x00RRGGBB; colours are 0x00BBGGRR: pure red is keyed by clRed.
  TPictureCollectionItem item;
  item.Picture = MakePicture(3, 1);
  item.Picture.Pixels = {0x00FF0000, 0x000000FF, 0x00000000};
  item.SetTransparentColor(clRed);
  item.Prepare();
  // The background equals none of the three pixel colours, so finding it after a draw means the
  // key held that pixel back.
  const uint16_t red = ToRGB565(255, 0, 0), blue = ToRGB565(0, 0, 255), bg = 0x0841;

  auto draw = [&] {
    TSurface t(3, 1);
    t.Fill(bg);
    item.DrawPattern(t, 0, 0, 0);
    return std::vector<uint16_t>{t.Pixel(0, 0), t.Pixel(1, 0), t.Pixel(2, 0)};
  };
  EXPECT_EQ(draw(), (std::vector<uint16_t>{bg, blue, 0}));
  item.Transparent = false;  // read when drawing
  EXPECT_EQ(draw(), (std::vector<uint16_t>{red, blue, 0}));
  item.Transparent = true;
  item.SetTransparentColor(clBlack);  // reaches the prepared copy at once
  EXPECT_EQ(draw(), (std::vector<uint16_t>{red, blue, bg}));
  item.SetTransparentColor(clNone);
  EXPECT_EQ(draw(), (std::vector<uint16_t>{red, blue, 0}));
  item.SetTransparentColor(clBlue);
  item.Unprepare();
  item.Prepare();  // a key set while unprepared is taken at preparation
  EXPECT_EQ(draw(), (std::vector<uint16_t>{red, bg, 0}));
}

TEST(ImageItemTest, KeyedDrawMatchesThePixelByPixelReference) {
  TPictureCollectionItem item = MakeItem({40, 20, 10, 10, 0, 0});
  // Key one colour that appears in pattern 5 (it starts at x = 10, y = 10).
  const uint32_t rgb = item.Picture.Pixels[size_t(12) * 40 + 13];
  // RGB puts red in the low byte, the reverse of the picture's pixel layout, so the channels are
  // taken apart and passed one by one.
  item.SetTransparentColor(RGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
  item.Prepare();
  const auto key = ToPixel(item.TransparentColor());
  for (auto [x, y] : {std::pair{0, 0}, {-4, 3}, {25, 15}}) {
    TSurface target(30, 20);
    target.Fill(0x1234);
    item.DrawPattern(target, x, y, 5);
    EXPECT_EQ(target, Reference(item, 30, 20, x, y, 5, key)) << x << "," << y;
  }
}

// Keyed patterns are drawn from a table of each row's keyed margins, made when preparing and
// again whenever the key changes; what lands must stay the pixel rule's, wherever it is clipped.
TEST(ImageItemTest, KeyedMarginsAndHolesMatchThePixelByPixelReference) {
  constexpr uint32_t kMagenta = 0x00FF00FF, kBlack = 0;
  // A cell is 24 + 4 by 12 + 2, so the 52 x 26 picture holds two columns and two rows of patterns,
  // the last ones without a gap.
  TPictureCollectionItem item = MakeItem({52, 26, 24, 12, 4, 2});
  // Margins that differ from row to row, holes, a keyed row and black specks (the second key).
  for (int32_t y = 0; y < 26; ++y)
    for (int32_t x = 0; x < 52; ++x) {
      // Position inside the 28 x 14 cell. Row 9 of a pattern, for one, gets 9 % 5 = 4 keyed
      // columns on the left, 9 % 7 = 2 on the right and a hole at column 12; row 6 is keyed
      // throughout. Black is written last, so some specks land in the margins and in that row.
      const int32_t cx = x % 28, cy = y % 14;
      uint32_t& p = item.Picture.Pixels[size_t(y) * 52 + size_t(x)];
      if (cx < cy % 5 || cx >= 24 - cy % 7 || cy == 6 || (cy % 4 == 1 && cx == 12)) p = kMagenta;
      if ((x + 3 * y) % 17 == 0) p = kBlack;
    }
  item.SetTransparentColor(RGB(255, 0, 255));
  item.Prepare();
  const auto check = [&](const char* what, std::optional<uint16_t> key) {
    // The offsets include ones that leave a single line in view: x = -23 shows only the last
    // column, and y = 19 only the first row.
    for (int32_t i = 0; i < item.PatternTotal(); ++i)
      for (auto [x, y] :
           {std::pair{0, 0}, {3, 5}, {-5, -3}, {-23, 2}, {9, 13}, {23, 19}, {29, -11}}) {
        TSurface target(30, 20);
        target.Fill(0x1234);
        item.DrawPattern(target, x, y, i);
        ASSERT_EQ(target, Reference(item, 30, 20, x, y, i, key))
            << what << ": pattern " << i << " at " << x << "," << y;
      }
  };
  check("magenta", ToRGB565(255, 0, 255));
  // Changed without a new Prepare: margins found for magenta would be wrong now, since magenta has
  // become solid and black see-through.
  item.SetTransparentColor(clBlack);
  check("black", 0);
  item.Transparent = false;
  check("opaque", std::nullopt);
}

class TCountingIndex : public INameIndex {
 public:
  // Notes the name the item carries at the moment of the call, so the test fails if the index is
  // told before the name changes.
  void NameSet(TPictureCollectionItem& item) override { names.push_back(item.Name()); }
  std::vector<std::string> names;
};

TEST(ImageItemTest, NamingTellsTheIndex) {
  TCountingIndex index;
  TPictureCollectionItem item(&index);
  item.SetName("boob");
  item.SetName("Frame");
  EXPECT_EQ(item.Name(), "Frame");
  EXPECT_EQ(index.names, (std::vector<std::string>{"boob", "Frame"}));
}

}  // namespace
}  // namespace bb
