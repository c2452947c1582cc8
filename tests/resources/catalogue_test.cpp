// The archive the build makes from assets/art: every image the game asks for is there, cut into
// the patterns the game code counts on, and the pictures line up with the fixed places the code
// draws them at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "resources/load_resources.h"
#include "resources/packed_file.h"
#include "resources/picture_collection.h"
#include "resources/zlib_codec.h"

namespace bb {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // Read once: the archive is a few hundred kilobytes and every test only looks.
  static void SetUpTestSuite() {
    const files::Path path = files::Path(BB_BINARY_DIR) / "Data" / "gameRes.Dat";
    images_ = std::make_unique<TPictureCollection>();
    images_->LoadArchive(Inflate(files::ReadAll(path, kPackedFileLimits.FileBytes)));
    images_->ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  }
  static void TearDownTestSuite() { images_.reset(); }

  static const TPictureCollectionItem& Image(const std::string& name) {
    return images_->FindImage(name);
  }

  // Whether pattern i shows any pixel in the given rows (all columns).
  static bool RowsShow(const TPictureCollectionItem& item, int32_t i, int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < item.Width(); ++x)
        if (item.PatternPixelSolid(i, x, y)) return true;
    return false;
  }

  // The lowest row of pattern i that shows a pixel, or -1.
  static int32_t LowestRow(const TPictureCollectionItem& item, int32_t i) {
    for (int32_t y = item.Height() - 1; y >= 0; --y)
      if (RowsShow(item, i, y, y + 1)) return y;
    return -1;
  }

  // The colour of pixel (x, y) of the whole picture.
  static uint32_t PixelAt(const TPictureCollectionItem& item, int32_t x, int32_t y) {
    return item.Picture.Pixels[size_t(y) * size_t(item.Picture.Width) + size_t(x)];
  }

  static std::unique_ptr<TPictureCollection> images_;
};

std::unique_ptr<TPictureCollection> CatalogueTest::images_;

TEST_F(CatalogueTest, EveryNameTheGameAsksForIsThereUnderItsOwnSpelling) {
  EXPECT_NO_THROW(CheckCatalogue(*images_));
  for (const char* name : kImageCatalogue) {
    SCOPED_TRACE(name);
    // Spelt as the catalogue spells it: the box rules compare "box" letter for letter.
    EXPECT_EQ(Image(name).Name(), name);
    EXPECT_FALSE(Image(name).Picture.Empty());
    EXPECT_TRUE(Image(name).Prepared());
  }
  // Bombs ask for "p"; the one image answers both spellings.
  EXPECT_EQ(&Image("p"), &Image("P"));
}

struct TCut {
  const char* Name;
  int32_t Width;  // one pattern
  int32_t Height;
  int32_t MinPatterns;  // the patterns the game may show
  int32_t MaxPatterns;
  bool Transparent;
};

void PrintTo(const TCut& cut, std::ostream* out) { *out << cut.Name; }

class CatalogueCutTest : public CatalogueTest, public ::testing::WithParamInterface<TCut> {};

TEST_P(CatalogueCutTest, PatternSizeCountAndKeyAreWhatTheCodeDrawsWith) {
  const TCut& want = GetParam();
  const TPictureCollectionItem& item = Image(want.Name);
  EXPECT_EQ(item.Width(), want.Width);
  EXPECT_EQ(item.Height(), want.Height);
  EXPECT_GE(item.PatternTotal(), want.MinPatterns);
  EXPECT_LE(item.PatternTotal(), want.MaxPatterns);
  EXPECT_EQ(item.Transparent, want.Transparent);
  if (want.Transparent) {
    EXPECT_EQ(item.TransparentColor(), TColor(0xFF00FF));
  }
  // A sheet cut at the wrong size leaves empty patterns; every one must show something, and
  // every keyed sprite must leave something out, or it would be drawn as a box.
  for (int32_t i = 0; i < item.PatternTotal(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(RowsShow(item, i, 0, item.Height()));
    if (want.Transparent) {
      bool keyed = false;
      for (int32_t y = 0; y < item.Height() && !keyed; ++y)
        for (int32_t x = 0; x < item.Width() && !keyed; ++x)
          keyed = !item.PatternPixelSolid(i, x, y);
      EXPECT_TRUE(keyed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Images, CatalogueCutTest,
    ::testing::Values(TCut{"title", 800, 600, 1, 1, false}, TCut{"Frame", 800, 600, 1, 1, false},
                      TCut{"dialog", 440, 260, 1, 1, true}, TCut{"flag", 56, 48, 2, 2, true},
                      TCut{"cursor", 32, 32, 1, 1, true}, TCut{"button", 120, 36, 4, 4, true},
                      TCut{"tile", 40, 40, 8, 100, false}, TCut{"box", 40, 48, 8, 8, true},
                      TCut{"building", 40, 48, 8, 8, true}, TCut{"P", 40, 40, 1, 1, true},
                      TCut{"boom", 44, 44, 5, 5, true}, TCut{"boob", 40, 40, 8, 8, true},
                      TCut{"goods", 40, 40, 20, 20, true}, TCut{"player1", 44, 56, 16, 16, true},
                      TCut{"player2", 44, 56, 16, 16, true}, TCut{"shadow", 44, 56, 1, 1, true},
                      TCut{"dead", 44, 56, 2, 2, true}, TCut{"player3", 44, 56, 16, 16, true},
                      TCut{"player4", 44, 56, 16, 16, true}, TCut{"dead3", 44, 56, 2, 2, true},
                      TCut{"dead4", 44, 56, 2, 2, true}, TCut{"marks", 16, 16, 5, 5, true},
                      TCut{"legend", 18, 18, 8, 8, true}),
    [](const ::testing::TestParamInfo<TCut>& cut) { return std::string(cut.param.Name); });

TEST_F(CatalogueTest, CollisionBoxesComeOutOneCellLessFourAndPlayersDoNotRise) {
  const TPictureCollectionItem& p = Image("P");
  EXPECT_EQ(p.Width() - 4, 36);
  EXPECT_EQ(p.Height() - 4, 36);
  // Players stand PatternHeight - 40 higher when it is above 40.
  EXPECT_LE(p.PatternHeight, 40);
}

TEST_F(CatalogueTest, ObstaclesStandOnTheBottomOfTheirCell) {
  // 48 high: the lowest 40 rows are the cell, the top 8 reach into the row above.
  for (const char* name : {"box", "building"}) {
    const TPictureCollectionItem& item = Image(name);
    for (int32_t i = 0; i < item.PatternTotal(); ++i) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(i));
      EXPECT_GE(LowestRow(item, i), 44);
      EXPECT_TRUE(RowsShow(item, i, 8, 20));  // it covers its cell, not only the row above
    }
  }
}

TEST_F(CatalogueTest, FiguresCoverTheCollisionBoxAndTheShadowLiesUnderTheirFeet) {
  // The figure is drawn 4 px left of and 17 px above the 36x36 box: the box is (4,17)-(40,53).
  for (const char* name : {"player1", "player2", "dead", "player3", "player4", "dead3", "dead4"}) {
    const TPictureCollectionItem& item = Image(name);
    for (int32_t i = 0; i < item.PatternTotal(); ++i) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(i));
      EXPECT_TRUE(item.PatternPixelSolid(i, 22, 35));  // the middle of the box
      EXPECT_TRUE(RowsShow(item, i, 0, 17));           // the head rises above it
      EXPECT_LE(LowestRow(item, i), 55);
    }
  }
  // Drawn 4 px lower than the figure: its row 50 is the figure's row 54, just under the feet.
  const TPictureCollectionItem& shadow = Image("shadow");
  EXPECT_TRUE(shadow.PatternPixelSolid(0, 22, 50));
  EXPECT_FALSE(RowsShow(shadow, 0, 0, 40));
}

// The four players' figures differ in outline, not in colour alone: in every facing and walking
// picture, any two of them leave many pixels shown by one and not by the other (pigtails, a
// cap's peak, a wide brim, two ears on a hood). So do the dead figures.
TEST_F(CatalogueTest, EveryPlayersFigureHasAnOutlineOfItsOwn) {
  constexpr int32_t kMinDifferentPixels = 40;
  auto differing = [](const TPictureCollectionItem& a, const TPictureCollectionItem& b,
                      int32_t pattern) {
    int32_t count = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x)
        count += a.PatternPixelSolid(pattern, x, y) != b.PatternPixelSolid(pattern, x, y);
    return count;
  };
  const std::vector<std::vector<const char*>> groups = {
      {"player1", "player2", "player3", "player4"}, {"dead", "dead3", "dead4"}};
  for (const auto& names : groups) {
    for (size_t i = 0; i < names.size(); ++i) {
      for (size_t j = i + 1; j < names.size(); ++j) {
        const TPictureCollectionItem& a = Image(names[i]);
        const TPictureCollectionItem& b = Image(names[j]);
        for (int32_t pattern = 0; pattern < a.PatternTotal(); ++pattern)
          EXPECT_GE(differing(a, b, pattern), kMinDifferentPixels)
              << names[i] << " and " << names[j] << ", pattern " << pattern;
      }
    }
  }
}

TEST_F(CatalogueTest, CursorIsCentredOnItsPicture) {
  const TPictureCollectionItem& cursor = Image("cursor");
  EXPECT_TRUE(cursor.PatternPixelSolid(0, 16, 16));
  EXPECT_FALSE(cursor.PatternPixelSolid(0, 0, 0));
  EXPECT_FALSE(cursor.PatternPixelSolid(0, 31, 31));
}

enum class TEdge { Top, Bottom, Left, Right };

struct TJoin {
  int32_t First;  // this piece's edge ...
  TEdge FirstEdge;
  int32_t Second;  // ... meets this piece's opposite edge
  TEdge SecondEdge;
};

void PrintTo(const TJoin& join, std::ostream* out) {
  *out << "pattern " << join.First << " meets pattern " << join.Second;
}

class FireJoinTest : public CatalogueTest, public ::testing::WithParamInterface<TJoin> {
 protected:
  static bool EdgePixel(int32_t pattern, TEdge edge, int32_t along) {
    const TPictureCollectionItem& fire = Image("boob");
    switch (edge) {
      case TEdge::Top:
        return fire.PatternPixelSolid(pattern, along, 0);
      case TEdge::Bottom:
        return fire.PatternPixelSolid(pattern, along, 39);
      case TEdge::Left:
        return fire.PatternPixelSolid(pattern, 0, along);
      case TEdge::Right:
        return fire.PatternPixelSolid(pattern, 39, along);
    }
    return false;
  }
};

TEST_P(FireJoinTest, PiecesMeetWithoutANotch) {
  const TJoin& join = GetParam();
  int32_t shown = 0;
  for (int32_t along = 0; along < 40; ++along) {
    SCOPED_TRACE(along);
    const bool first = EdgePixel(join.First, join.FirstEdge, along);
    EXPECT_EQ(first, EdgePixel(join.Second, join.SecondEdge, along));
    shown += first ? 1 : 0;
  }
  // The band crosses the edge, and leaves the cell's corners to the ground.
  EXPECT_GT(shown, 10);
  EXPECT_LT(shown, 40);
}

// 0 centre, 1 vertical middle, 2 horizontal middle, 4 down end, 5 up end, 6 right end,
// 7 left end: every pair that an explosion can put side by side.
INSTANTIATE_TEST_SUITE_P(
    Cross, FireJoinTest,
    ::testing::Values(
        TJoin{0, TEdge::Bottom, 1, TEdge::Top}, TJoin{0, TEdge::Bottom, 4, TEdge::Top},
        TJoin{1, TEdge::Bottom, 1, TEdge::Top}, TJoin{1, TEdge::Bottom, 4, TEdge::Top},
        TJoin{5, TEdge::Bottom, 1, TEdge::Top}, TJoin{5, TEdge::Bottom, 0, TEdge::Top},
        TJoin{1, TEdge::Bottom, 0, TEdge::Top}, TJoin{0, TEdge::Right, 2, TEdge::Left},
        TJoin{0, TEdge::Right, 6, TEdge::Left}, TJoin{2, TEdge::Right, 2, TEdge::Left},
        TJoin{2, TEdge::Right, 6, TEdge::Left}, TJoin{7, TEdge::Right, 2, TEdge::Left},
        TJoin{7, TEdge::Right, 0, TEdge::Left}, TJoin{2, TEdge::Right, 0, TEdge::Left}),
    [](const auto& param) {
      const auto edgeName = [](TEdge edge) {
        return edge == TEdge::Top      ? "top"
               : edge == TEdge::Bottom ? "bottom"
               : edge == TEdge::Left   ? "left"
                                       : "right";
      };
      const TJoin& join = param.param;
      return "piece" + std::to_string(join.First) + "_" + edgeName(join.FirstEdge) + "_piece" +
             std::to_string(join.Second) + "_" + edgeName(join.SecondEdge);
    });

TEST_F(CatalogueTest, ScreensLeaveTheControlsAndTextsTheirPlaces) {
  // The name boxes and the level list lie over these rectangles of the title: plain, so no
  // picture shows round a box that is a pixel smaller than expected.
  const TPictureCollectionItem& title = Image("title");
  for (const int32_t top : {448, 476, 528}) {
    SCOPED_TRACE(top);
    const uint32_t plain = PixelAt(title, 336, top);
    for (int32_t y = top; y < top + 20; ++y)
      for (int32_t x = 336; x < 336 + 189; ++x)
        ASSERT_EQ(PixelAt(title, x, y), plain) << x << "," << y;
  }
  // The play screen writes its help texts in white from (150,2) and its credits at y 577: the
  // strips under them are dark.
  const TPictureCollectionItem& frame = Image("Frame");
  auto dark = [&](int32_t x, int32_t y) {
    const uint32_t c = PixelAt(frame, x, y);
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 80;
  };
  for (int32_t y = 0; y < 28; ++y)
    for (int32_t x = 150; x < 800; ++x) ASSERT_TRUE(dark(x, y)) << x << "," << y;
  for (int32_t y = 576; y < 592; ++y)
    for (int32_t x = 0; x < 640; ++x) ASSERT_TRUE(dark(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace bb
