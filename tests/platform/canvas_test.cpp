// The text canvas: GDI rectangles pixel by pixel, text placement, colours and clipping, and the
// real CJK font with its cache.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/errors.h"
#include "platform/font_face.h"
#include "platform/text_canvas.h"

namespace bb {
namespace {

// Background, pen, brush and ink have to give four different 16-bit pixels, because Picture turns
// a pixel back into a character by its value alone. The background is a plain pixel value and the
// others are TColor values, which go through ToPixel before they can be compared with the surface.
constexpr uint16_t kBackground = 0x1234;
constexpr TColor kPenColor = clRed;
constexpr TColor kBrushColor = clBlue;
constexpr TColor kInkColor = RGB(0, 255, 0);

// A renderer with a known picture: every string becomes a 3 x 2 cell per byte, ink in the
// cell's top-left pixel only ("#.." / "..."). Counts its work like the real one.
class TBlockFont : public TFontRenderer {
 public:
  // The result refers to the one bitmap_ member, so the next call overwrites it. Coverage is
  // stored row by row, and index i * 3 falls in the top row: "ab" gives a 6 x 2 bitmap with ink at
  // columns 0 and 3. An empty string gives width 0 and height 2.
  const TTextBitmap& Render(int32_t pixelHeight, std::string_view utf8) override {
    lastHeight = pixelHeight;
    ++rasterised_;
    bitmap_ = {};
    bitmap_.Width = int32_t(utf8.size()) * 3;
    bitmap_.Height = 2;
    bitmap_.Coverage.assign(size_t(bitmap_.Width) * 2, 0);
    for (size_t i = 0; i < utf8.size(); ++i) bitmap_.Coverage[i * 3] = 255;
    return bitmap_;
  }
  size_t RasterisedCount() const override { return rasterised_; }
  int32_t lastHeight = 0;

 private:
  TTextBitmap bitmap_;
  size_t rasterised_ = 0;
};

// A small surface shown as text: '#' pen, 'o' brush, 'x' ink, '.' untouched.
std::vector<std::string> Picture(const TSurface& s) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < s.Width(); ++x) {
      const uint16_t p = s.Pixel(x, y);
      // ToPixel returns an optional that is empty for clNone, so the three constants must stay
      // real colours for these dereferences to hold. A '?' in a failed comparison means that the
      // canvas wrote a colour none of the tools has.
      row += p == kBackground             ? '.'
             : p == *ToPixel(kPenColor)   ? '#'
             : p == *ToPixel(kBrushColor) ? 'o'
             : p == *ToPixel(kInkColor)   ? 'x'
                                          : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// An 8 x 6 surface with every tool in its own colour, so a test sets just the style or width it is
// about and compares the picture. The styles are left at the canvas's defaults here, so tests that
// depend on one set it themselves.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : surface(8, 6), canvas(surface, fonts) {
    surface.Fill(kBackground);
    canvas.Pen.Color = kPenColor;
    canvas.Brush.Color = kBrushColor;
    canvas.Font.Color = kInkColor;
  }
  // Declared ahead of the canvas, which is built from both the surface and the fonts and must not
  // outlive them.
  TBlockFont fonts;
  TSurface surface;
  TTextCanvas canvas;
};

struct RectangleCase {
  const char* name;
  TRect corners;  // as passed: Left, Top, Right, Bottom
  TBrushStyle brush;
  int32_t penWidth;
  // One string for each surface row, so six strings of eight characters.
  std::vector<std::string> expected;
};

class CanvasRectangleTest : public CanvasTest,
                            public ::testing::WithParamInterface<RectangleCase> {};

// Right and bottom are exclusive, as in GDI: corners {1, 1, 6, 5} cover columns 1 to 5 and rows 1
// to 4. The outline lies inside that area and the brush fills what the outline leaves.
TEST_P(CanvasRectangleTest, DrawsByTheGdiRule) {
  const RectangleCase& c = GetParam();
  canvas.Brush.Style = c.brush;
  canvas.Pen.Width = c.penWidth;
  canvas.Rectangle(c.corners.Left, c.corners.Top, c.corners.Right, c.corners.Bottom);
  EXPECT_EQ(Picture(surface), c.expected);
}

// In WidePenGrowsInwards, 7 x 6 pixels less 2 on each side leave columns 2 to 4 and rows 2 to 3
// for the brush. In ClippedToSurface, the left edge at -3 and the bottom edge at 99 are off the
// surface, so only the top edge and column 2 remain. In ExtremeCoordinates, right minus left does
// not fit in 32 bits, and the whole outline lies outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasRectangleTest,
    ::testing::Values(
        RectangleCase{"OutlineOnlyWithClearBrush",
                      {1, 1, 6, 5},
                      TBrushStyle::Clear,
                      1,
                      {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
        RectangleCase{"SolidBrushFillsInside",
                      {1, 1, 6, 5},
                      TBrushStyle::Solid,
                      1,
                      {"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}},
        // Two rows high: the top and bottom edges fill it (the red hit-point bar).
        RectangleCase{"TwoRowsAreAllPen",
                      {2, 1, 7, 3},
                      TBrushStyle::Clear,
                      1,
                      {"........", "..#####.", "..#####.", "........", "........", "........"}},
        RectangleCase{"OnePixelWide",
                      {3, 1, 4, 5},
                      TBrushStyle::Solid,
                      1,
                      {"........", "...#....", "...#....", "...#....", "...#....", "........"}},
        RectangleCase{"OnePixel",
                      {3, 2, 4, 3},
                      TBrushStyle::Clear,
                      1,
                      {"........", "........", "...#....", "........", "........", "........"}},
        // Zero hit points: right == left draws nothing.
        RectangleCase{"ZeroWidthDrawsNothing",
                      {3, 1, 3, 5},
                      TBrushStyle::Solid,
                      1,
                      {"........", "........", "........", "........", "........", "........"}},
        RectangleCase{"ZeroHeightDrawsNothing",
                      {1, 3, 6, 3},
                      TBrushStyle::Solid,
                      1,
                      {"........", "........", "........", "........", "........", "........"}},
        // Fewer than zero hit points: right lies left of left; drawn between the corners.
        RectangleCase{"SwappedCorners",
                      {6, 5, 1, 1},
                      TBrushStyle::Clear,
                      1,
                      {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
        RectangleCase{"PenWidthZeroIsOnePixel",
                      {1, 1, 6, 5},
                      TBrushStyle::Clear,
                      0,
                      {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
        RectangleCase{"WidePenGrowsInwards",
                      {0, 0, 7, 6},
                      TBrushStyle::Solid,
                      2,
                      {"#######.", "#######.", "##ooo##.", "##ooo##.", "#######.", "#######."}},
        RectangleCase{"ClippedToSurface",
                      {-3, 4, 3, 100},
                      TBrushStyle::Clear,
                      1,
                      {"........", "........", "........", "........", "###.....", "..#....."}},
        RectangleCase{"ExtremeCoordinates",
                      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                      TBrushStyle::Clear,
                      1,
                      {"........", "........", "........", "........", "........", "........"}}),
    [](const auto& param) { return std::string(param.param.name); });

// The first call covers the whole surface but has neither outline nor fill, so it must leave no
// mark. The second is 2 x 2, all outline, in the colour the pen has at that moment.
TEST_F(CanvasTest, RectangleTakesThePenColourAtDrawTime) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Pen.Color = clNone;  // no colour: no outline
  canvas.Rectangle(0, 0, 8, 6);
  canvas.Pen.Color = kInkColor;
  canvas.Rectangle(1, 1, 3, 3);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"........", ".xx.....", ".xx.....",
                                                        "........", "........", "........"}));
}

// Cells are three pixels wide, so text at x = 1 has its ink at columns 1 and 4. The rest of the
// cell keeps the background.
TEST_F(CanvasTest, TextWithClearBrushDrawsInkOnly) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.TextOut(1, 2, "ab");
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"........", "........", ".x..x...",
                                                        "........", "........", "........"}));
}

// The fill covers the full text cell, 6 x 2 pixels from (1, 2), and has to come before the ink, or
// it would paint over it.
TEST_F(CanvasTest, TextWithSolidBrushFillsItsCellFirst) {
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.TextOut(1, 2, "ab");
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"........", "........", ".xooxoo.",
                                                        ".oooooo.", "........", "........"}));
}

TEST_F(CanvasTest, TextIsClippedToTheClipUntilRelease) {
  canvas.Brush.Style = TBrushStyle::Solid;
  // The clip's right side is exclusive, so columns 2 to 4 stay open. The text's cell runs from 1
  // to 6 with ink at 1 and 4: the first ink pixel is cut off, the second shows as the 'x' in
  // "..oox...".
  canvas.SetClip({2, 0, 5, 6});
  canvas.TextOut(1, 0, "ab");
  // Release drops the clip, so the next text reaches columns 0 to 6. Its cell starts at -2 with
  // ink at -2, 1 and 4, and the first of those is lost at the surface's edge.
  canvas.Release();
  canvas.TextOut(-2, 4, "abc");  // partly off the surface's left edge
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"..oox...", "..ooo...", "........",
                                                        "........", "oxooxoo.", "ooooooo."}));
}

TEST_F(CanvasTest, TextFarOffTheSurfaceDrawsNothing) {
  // "ab" is 6 pixels wide. At x = -6 its cell ends just before column 0 and at x = 8 it starts
  // just past the last column, the two nearest misses. At INT_MAX, adding the width would overflow
  // a 32-bit sum.
  for (auto [x, y] : {std::pair{INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 0}, {-6, 0}, {8, 0}})
    canvas.TextOut(x, y, "ab");
  EXPECT_EQ(Picture(surface), (std::vector<std::string>(6, "........")));
}

TEST_F(CanvasTest, TextUsesTheFontsPixelHeight) {
  canvas.Font.SetSize(12);
  canvas.TextOut(0, 0, "a");
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, and the renderer is given pixels. The extent
  // below comes from the rendered bitmap: three bytes of 3 pixels each, 2 rows high.
  EXPECT_EQ(fonts.lastHeight, 16);
  EXPECT_EQ(canvas.TextExtent("abc"), (TPoint{9, 2}));
}

TEST(FontTest, SizeInPointsAtNinetySixDpi) {
  struct Case {
    int32_t points, height;
  };
  // Height is -points * 96 / 72, rounded to the nearest: 10 points give -13.33 and so -13, 11 give
  // -14.67 and so -15. The sign is kept, so -9 points become +12.
  for (const Case& c : {Case{12, -16}, {9, -12}, {10, -13}, {11, -15}, {0, 0}, {-9, 12}}) {
    TFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height, c.height) << c.points << " pt";
  }
  TFont font;
  // Multiplying this by 96 does not fit in 32 bits, so the conversion has to cope with the large
  // intermediate value.
  font.SetSize(INT32_MAX);  // absurd, but no overflow
  EXPECT_GT(font.PixelHeight(), 0);
  font.Height = 0;
  // A height of 0 still yields one pixel, so the renderer is not asked for an empty size. A
  // negative height loses its sign, as the next check shows.
  EXPECT_EQ(font.PixelHeight(), 1);
  font.Height = -12;
  EXPECT_EQ(font.PixelHeight(), 12);
}

// --- The real face ---

class RealFontTest : public ::testing::Test {
 protected:
  // One renderer for the suite: finding and opening the face is slow.
  static void SetUpTestSuite() { fonts_ = TFontRenderer::CreateDefault(); }
  static void TearDownTestSuite() { fonts_.reset(); }
  // Shared by the suite's tests, along with its cache and its count of rasterised strings. Tests
  // must therefore compare counts with one taken at their own start.
  static inline std::unique_ptr<TFontRenderer> fonts_;
};

// Counts any coverage above zero, so a faint pixel would weigh as much as a full one.
int32_t InkCount(const TTextBitmap& bitmap) {
  int32_t n = 0;
  for (uint8_t c : bitmap.Coverage) n += c != 0;
  return n;
}

TEST(FontFaceTest, PrefersTheSharpFaceOfWenQuanYiZenHei) {
  const TFontFace face = FindChineseFace();
  EXPECT_EQ(std::filesystem::path(face.File).filename(), "wqy-zenhei.ttc");
  // A .ttc file holds several faces, so the file name alone does not say which one is used; the
  // index picks it.
  EXPECT_EQ(face.Index, 2);
}

TEST(FontFaceTest, NoChineseFaceIsAnError) {
  const auto empty = std::filesystem::temp_directory_path() / "bb-canvas-test-no-fonts";
  std::filesystem::create_directories(empty);
  try {
    // The folder argument confines the search, so fonts installed on the machine cannot satisfy
    // it. A try block is used instead of EXPECT_THROW because the message is checked too.
    FindChineseFace(empty);
    ADD_FAILURE() << "expected EFontError";
  } catch (const EFontError& e) {
    EXPECT_STREQ(e.what(), "No font with Chinese characters found (install fonts-wqy-zenhei)");
  }
  std::filesystem::remove(empty);
}

// A Latin face of the system's (fontconfig itself depends on DejaVu), or none.
std::optional<std::filesystem::path> LatinFontFile() {
  // With an error code, a missing fonts folder gives an empty iteration instead of an exception,
  // and the caller sees no file.
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/fonts", error))
    if (entry.path().filename() == "DejaVuSans.ttf") return entry.path();
  return std::nullopt;
}

// FindChineseFace insists on Chinese characters and throws, while ChooseTextFace settles for
// another face and says so in its Chinese flag. Copying one Latin font into a private folder
// brings out the difference on a machine that has both kinds.
TEST(FontFaceTest, WithoutAChineseFaceAnyFaceServesAndTheTextStillRenders) {
  const auto latin = LatinFontFile();
  if (!latin) GTEST_SKIP() << "no DejaVuSans.ttf";
  const auto folder = std::filesystem::temp_directory_path() / "bb-canvas-test-latin-only";
  // Clears what an interrupted earlier run may have left: copy_file reports an error when its
  // target exists, and a stray font would change the choice.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(*latin, folder / "latin.ttf");
  EXPECT_THROW(FindChineseFace(folder), EFontError);
  const TTextFaceChoice choice = ChooseTextFace(folder);
  EXPECT_FALSE(choice.Chinese);
  EXPECT_EQ(std::filesystem::path(choice.Face.File).filename(), "latin.ttf");
  const auto fonts = CreateFontRenderer(choice.Face);
  EXPECT_GT(InkCount(fonts->Render(12, "Bob")), 0);
  std::filesystem::remove_all(folder);

  const TTextFaceChoice system = ChooseTextFace();
  EXPECT_TRUE(system.Chinese);
  EXPECT_EQ(system.Face.File, FindChineseFace().File);
}

TEST(FontFaceTest, UnreadableFontFileIsAnError) {
  // The error comes when the renderer is created, not at the first Render.
  EXPECT_THROW(CreateFontRenderer({"/nonexistent/font.ttc", 0}), EFontError);
}

TEST_F(RealFontTest, ChineseTextRendersAtTwelvePixels) {
  const TTextBitmap& text = fonts_->Render(12, "砰砰屋");
  EXPECT_EQ(text.Width, 36);  // 12-pixel cells
  EXPECT_GE(text.Height, 12);
  ASSERT_EQ(text.Coverage.size(), size_t(text.Width) * size_t(text.Height));
  // Three cells of 12 pixels are 36 columns, so this asks for more than one inked pixel a column
  // on average. The loop below then requires each pixel to be fully on or off.
  EXPECT_GT(InkCount(text), 36);
  for (uint8_t c : text.Coverage) ASSERT_TRUE(c == 0 || c == 255) << "antialiased pixel";
}

TEST_F(RealFontTest, EmptyTextIsACellOfNoWidth) {
  const TTextBitmap& text = fonts_->Render(12, "");
  EXPECT_EQ(text.Width, 0);
  // The height is still that of a line, so code that measures empty text gets a usable row height.
  EXPECT_GT(text.Height, 0);
}

// The cache is keyed by content and size: the second call passes a std::string at another address
// and still gets the same entry. The count rises by exactly one only while no other test of this
// suite renders the same string at 12 or 16 pixels.
TEST_F(RealFontTest, SameStringIsRasterisedOnce) {
  const size_t before = fonts_->RasterisedCount();
  const TTextBitmap& first = fonts_->Render(12, "胜利！cache");
  const TTextBitmap& second = fonts_->Render(12, std::string("胜利！cache"));
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(fonts_->RasterisedCount(), before + 1);
  const TTextBitmap& larger = fonts_->Render(16, "胜利！cache");  // another size: another entry
  EXPECT_EQ(fonts_->RasterisedCount(), before + 2);
  EXPECT_GT(larger.Height, first.Height);
  // References handed out earlier must survive new entries, so the cache may not move its bitmaps
  // when it grows.
  EXPECT_EQ(&fonts_->Render(12, "胜利！cache"), &first);  // still valid after more entries
}

TEST_F(RealFontTest, TextOutInksOnlyInsideItsCellInTheFontColour) {
  TSurface surface(200, 60);
  surface.Fill(kBackground);
  TTextCanvas canvas(surface, *fonts_);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clBlue;
  canvas.TextOut(40, 20, "HP:10 砰");
  const TPoint extent = canvas.TextExtent("HP:10 砰");
  // top and bottom start at opposite extremes so that the first inked pixel sets both. If nothing
  // were drawn, they would keep those values, and the check on inked fails first.
  int32_t inked = 0, top = INT_MAX, bottom = INT_MIN;
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) {
      if (surface.Pixel(x, y) == kBackground) continue;
      ++inked;
      // An exact match is possible because the face has no half-covered pixels; blending would
      // give shades between blue and the background.
      ASSERT_EQ(surface.Pixel(x, y), ToRGB565(0, 0, 255)) << x << "," << y;
      ASSERT_TRUE(x >= 40 && x < 40 + extent.X && y >= 20 && y < 20 + extent.Y) << x << "," << y;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  EXPECT_GT(inked, 20);
  // The cell's top is the ascent line: 12-pixel characters start just below it (no extra
  // leading pushes them down) and end about 12 rows further.
  EXPECT_LE(top, 20 + 3);
  EXPECT_LE(bottom, 20 + 13);
}

}  // namespace
}  // namespace bb
