// The level as sprites: tiles and obstacles from the grid, and obstacles removed by fire.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "resources/errors.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Only indexes 0 and 1 are valid. The bad values sit just below the range, just past it and far
// outside, and each must throw with exactly this message.
TEST(StartPositionTest, OnlyTwoPlayersHaveOne) {
  TTestHub hub;
  hub.FStartPos = {TPoint{40, 80}, TPoint{520, 440}};
  EXPECT_EQ(hub.GetStartPos(0), (TPoint{40, 80}));
  EXPECT_EQ(hub.GetStartPos(1), (TPoint{520, 440}));
  for (int32_t bad : {-1, 2, 1000}) {
    try {
      hub.GetStartPos(bad);
      ADD_FAILURE() << bad;
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), "Range check error");
    }
  }
}

TEST(BuildLevelTest, EmptyGridMakesNothing) {
  TTestHub hub;
  BuildLevel(hub);
  EXPECT_TRUE(hub.FLevelSprites.empty());
  EXPECT_EQ(hub.Engine().ChildCount(), 0);
}

// The grid is 15 columns by 13 rows, so 195 entries when each cell has ground. The list fills a
// whole column before the next: entry 46 is column 46 / 13 = 3, row 46 % 13 = 7, the one cell
// given other ground.
TEST(BuildLevelTest, TilesComeColumnByColumn) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.Cell(3, 7).Ground = 4;
  BuildLevel(hub);
  ASSERT_EQ(hub.FLevelSprites.size(), 195u);
  for (size_t i = 0; i < hub.FLevelSprites.size(); ++i) {
    const TTaggedSprite& entry = hub.FLevelSprites[i];
    auto* tile = dynamic_cast<TTileSprite*>(entry.Sprite);
    ASSERT_TRUE(tile);
    EXPECT_EQ(entry.Tag, "ts");
    EXPECT_EQ(tile->Col, int32_t(i / 13));
    EXPECT_EQ(tile->Row, int32_t(i % 13));
    EXPECT_EQ(tile->X, CellX(tile->Col));
    EXPECT_EQ(tile->Y, CellY(tile->Row));
    // Tiles lie below everything else built here: obstacle bodies have Z 0 and their views at
    // least 2.
    EXPECT_EQ(tile->Z(), -1);
    EXPECT_TRUE(tile->Wrap);
    // Ground counts from 1 and patterns from 0, so ground 4 shows pattern 3 and ground 1 shows
    // pattern 0. Ground 0 makes no tile.
    EXPECT_EQ(tile->FirstFrame, tile->Col == 3 && tile->Row == 7 ? 3 : 0);
  }
  hub.FMatchPhase = kMatchPlaying;
  hub.Frame();
  EXPECT_EQ(hub.Screen().Pixel(CellX(3) + 1, CellY(7) + 1), hub.ColourOf("tile", 3));
  EXPECT_EQ(hub.Screen().Pixel(CellX(0), CellY(0)), hub.ColourOf("tile", 0));
  // Cells are 40 pixels wide and high, so offset 39 is the last pixel of the bottom-right cell.
  // With the top-left check this shows that the tiles reach both ends of the grid.
  EXPECT_EQ(hub.Screen().Pixel(CellX(14) + 39, CellY(12) + 39), hub.ColourOf("tile", 0));
  EXPECT_EQ(hub.Screen().Pixel(CellX(0) - 1, CellY(0)), 0) << "nothing left of the grid";
}

struct TObstacleCase {
  const char* Label;
  int32_t Obstacle;
  uint8_t Breakable;
  const char* Picture;
  int32_t Pattern;
  int32_t ExtraZ;
};

class ObstacleFormTest : public ::testing::TestWithParam<TObstacleCase> {};

TEST_P(ObstacleFormTest, BodyAndViewAsTheFormSays) {
  const TObstacleCase& c = GetParam();
  TTestHub hub;
  // Ground stays 0, so the obstacle is the only entry in the list.
  hub.Cell(6, 4) = TMapCell{0, c.Obstacle, 0, c.Breakable, 0};
  BuildLevel(hub);
  ASSERT_EQ(hub.FLevelSprites.size(), 1u);
  EXPECT_EQ(hub.FLevelSprites[0].Tag, "os");
  auto* body = dynamic_cast<TObjectSprite*>(hub.FLevelSprites[0].Sprite);
  ASSERT_TRUE(body && body->View);
  TImageSprite& view = *body->View;
  EXPECT_EQ(view.Image->Name(), c.Picture);
  EXPECT_EQ(view.FirstFrame, c.Pattern);
  // Z grows by 2 per row, so an obstacle lower on the screen covers the one above it. In row 4
  // that gives 2 * 4 + 2 = 10, and 11 for kind 5, which still stays below row 5's 12.
  EXPECT_EQ(view.Z(), 2 * 4 + 2 + c.ExtraZ);
  EXPECT_EQ(view.X, CellX(6));
  EXPECT_EQ(view.Y, CellY(4) - 8) << "48-pixel pictures stand on the cell's bottom edge";
  EXPECT_EQ(view.Width, 40);
  EXPECT_EQ(view.Height, 48);
  EXPECT_FALSE(view.Wrap);
  EXPECT_EQ(body->X, CellX(6));
  EXPECT_EQ(body->Y, CellY(4));
  // The body is 36 pixels each way, less than its 40-pixel cell, and it sits at the cell's corner
  // without the view's 8-pixel lift.
  EXPECT_EQ(body->Width, 36);
  EXPECT_EQ(body->Height, 36);
  EXPECT_EQ(body->Z(), 0);
  EXPECT_TRUE(body->Wrap);
  EXPECT_EQ((std::pair{body->Col, body->Row}), (std::pair{6, 4}));
  // The body comes first, its view right after it.
  EXPECT_EQ(hub.Engine().ChildAt(0), body);
  EXPECT_EQ(hub.Engine().ChildAt(1), &view);
}

// The pattern is the obstacle number less 1. Breakable picks "box" over "building", except that
// kind 5 takes "building" either way and is raised by one Z. Number 99 keeps pattern 98, with no
// clamping to what the picture holds.
INSTANTIATE_TEST_SUITE_P(Forms, ObstacleFormTest,
                         ::testing::Values(TObstacleCase{"box", 3, 1, "box", 2, 0},
                                           TObstacleCase{"building", 2, 0, "building", 1, 0},
                                           TObstacleCase{"kind5breakable", 5, 1, "building", 4, 1},
                                           TObstacleCase{"kind5", 5, 0, "building", 4, 1},
                                           TObstacleCase{"beyondArt", 99, 0, "building", 98, 0}),
                         [](const auto& param) { return std::string(param.param.Label); });

// The view's Y is the cell's top plus 40 less the pattern height: 40 - 60 = -20. The body must not
// follow, or a taller picture would move the area the obstacle occupies.
TEST(BuildLevelTest, TallPictureRaisesOnlyTheView) {
  auto art = GameArt();
  for (auto& shape : art)
    if (shape.Name == "box") shape.PatternHeight = 60;
  TTestHub hub(kDefaultClock, art);
  hub.PutBox(2, 3);
  BuildLevel(hub);
  TObjectSprite* body = hub.BodyAt(2, 3);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->View->Y, CellY(3) - 20);
  EXPECT_EQ(body->Y, CellY(3));
}

// "tile", "building" and "box" are looked up even for an empty grid, while "P" is needed only once
// an obstacle is made. That is why "P" appears twice, with opposite results.
TEST(BuildLevelTest, MissingImagesStopIt) {
  struct TCase {
    const char* Missing;
    bool WithObstacle;
    bool Throws;
  };
  const TCase cases[] = {
      {"tile", false, true}, {"building", false, true}, {"box", false, true},
      {"P", true, true},     {"P", false, false},
  };
  for (const TCase& c : cases) {
    TTestHub hub;
    hub.RemoveImage(c.Missing);
    // Both spellings go, so neither can stand in for the other; the error still names the capital
    // one.
    if (std::string(c.Missing) == "P") hub.RemoveImage("p");
    if (c.WithObstacle) hub.PutBuilding(0, 0);
    if (!c.Throws) {
      EXPECT_NO_THROW(BuildLevel(hub)) << c.Missing;
      continue;
    }
    try {
      BuildLevel(hub);
      ADD_FAILURE() << c.Missing;
    } catch (const EPictureCollectionError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Image '") + c.Missing + "' not found");
    }
  }
}

// Oversized numbers still make sprites, one for each of the first three cells, but their pixels
// stay 0. The negative obstacle makes no sprite at all, hence 3 entries and not 4.
TEST(BuildLevelTest, ValuesTheArtCannotShowDrawNothing) {
  TTestHub hub;
  hub.Cell(0, 0).Ground = 5;  // "tile" holds 4 patterns
  hub.Cell(1, 0).Ground = 2147483647;
  hub.Cell(2, 0).Obstacle = 2147483647;
  hub.Cell(3, 0).Obstacle = -7;  // no obstacle
  BuildLevel(hub);
  EXPECT_EQ(hub.FLevelSprites.size(), 3u);
  hub.FMatchPhase = kMatchPlaying;
  EXPECT_NO_THROW(hub.Frame());
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(hub.Screen().Pixel(CellX(c) + 5, CellY(0) + 5), 0) << c;
}

// --- DestroyObjectAt ---

class DestroyTest : public ::testing::Test {
 protected:
  DestroyTest() { hub.FMatchPhase = kMatchPlaying; }
  TTestHub hub;
};

TEST_F(DestroyTest, PowerUpRollTable) {
  struct TCase {
    int32_t Roll;
    bool Drops;
  };
  // 0 counts as 1; even numbers drop.
  const TCase cases[] = {{0, false}, {1, false}, {2, true}, {997, false}, {998, true}, {500, true}};
  int32_t col = 0;
  for (col = 0; col < int32_t(std::size(cases)); ++col) hub.PutBox(col, 5);
  BuildLevel(hub);
  col = 0;
  for (const TCase& c : cases) {
    TObjectSprite* body = hub.BodyAt(col, 5);
    ASSERT_TRUE(body);
    // Keep the view before the call. Body and view are only marked dead by it and can still be
    // read until the engine is purged.
    TImageSprite* view = body->View;
    const size_t before = hub.Living<TGoodsSprite>().size();
    // The first value decides whether something drops; the second is used only when a power-up is
    // made and settles its kind. Rolls 0, 1 and 997 therefore leave the 2 unused, and the next
    // case scripts its own pair.
    hub.Random().Script({c.Roll, 2});
    DestroyObjectAt(hub, col, 5, hub.Engine());
    const auto goods = hub.Living<TGoodsSprite>();
    ASSERT_EQ(goods.size(), before + (c.Drops ? 1 : 0)) << c.Roll;
    if (c.Drops) {
      EXPECT_EQ(goods.back()->X, view->X);
      EXPECT_EQ(goods.back()->Y, view->Y);
      EXPECT_EQ(goods.back()->Z(), view->Z());
      EXPECT_EQ(goods.back()->Kind, 2);
    }
    EXPECT_TRUE(body->IsDead());
    EXPECT_TRUE(view->IsDead());
    EXPECT_EQ(hub.Cell(col, 5).Obstacle, 0);
    // Only the obstacle number is cleared. The breakable flag stays set, so it alone does not tell
    // that a box still stands there.
    EXPECT_EQ(hub.Cell(col, 5).Breakable, 1);
    EXPECT_EQ(hub.FLevelSprites[size_t(col)].Tag, "os");
    // The entry stays in the list with a null sprite, so later entries keep their index. With one
    // box per column, the column is also the index.
    EXPECT_EQ(hub.FLevelSprites[size_t(col)].Sprite, nullptr);
    ++col;
  }
}

TEST_F(DestroyTest, OnlyBreakableOrWalkThroughGo) {
  hub.PutBuilding(1, 1);
  hub.PutWalkThrough(2, 1, false);
  hub.PutWalkThrough(3, 1, true);
  BuildLevel(hub);
  // A roll would take this impossible result and throw: nothing here may roll.
  hub.Random().Script({-1});
  for (int32_t c = 1; c <= 3; ++c) EXPECT_NO_THROW(DestroyObjectAt(hub, c, 1, hub.Engine()));
  EXPECT_FALSE(hub.BodyAt(1, 1)->IsDead()) << "a building stays";
  EXPECT_EQ(hub.Cell(1, 1).Obstacle, 2);
  // A kind-5 obstacle is taken even when not breakable (it is only ever asked for when fire
  // finds its cell breakable, see the box on it below), and never drops anything.
  EXPECT_EQ(hub.BodyAt(2, 1), nullptr);
  EXPECT_EQ(hub.BodyAt(3, 1), nullptr);
  EXPECT_TRUE(hub.Living<TGoodsSprite>().empty());
}

// Asking again for an emptied cell, a neighbour without an obstacle, or cells outside the grid
// must do nothing. The scripted -1 would make any roll throw, and the flag set to 1 again shows
// that it is the emptied entry that stops the second call.
TEST_F(DestroyTest, EmptiedEntriesAndOtherCellsAreSkipped) {
  hub.PutBox(4, 4);
  BuildLevel(hub);
  hub.Random().Script({1});
  DestroyObjectAt(hub, 4, 4, hub.Engine());
  hub.Random().Script({-1});
  hub.Cell(4, 4).Breakable = 1;
  EXPECT_NO_THROW(DestroyObjectAt(hub, 4, 4, hub.Engine()));
  EXPECT_NO_THROW(DestroyObjectAt(hub, 5, 4, hub.Engine()));
  EXPECT_NO_THROW(DestroyObjectAt(hub, -1, 4, hub.Engine()));
  EXPECT_NO_THROW(DestroyObjectAt(hub, 15, 13, hub.Engine()));
  EXPECT_EQ(hub.FLevelSprites.size(), 1u);
}

// Of the rolls 0 to 998 the even ones from 2 to 998 drop, 499 of 999. Twenty rounds of 195 boxes
// give 3900 tries and about 1948 drops, enough for the tolerances to be more than three standard
// deviations wide.
TEST_F(DestroyTest, PowerUpsComeForNearlyHalfTheBoxes) {
  int32_t boxes = 0, drops = 0;
  // Indexed by Kind, which runs from 1 to 3; slot 0 is there to show that it stays unused.
  int32_t kinds[4] = {};
  for (int round = 0; round < 20; ++round) {
    // The last round's emptied entries go first, so the list holds only the boxes of this round.
    hub.FLevelSprites.clear();
    for (int32_t c = 0; c < kGridColumns; ++c)
      for (int32_t r = 0; r < kGridRows; ++r) hub.PutBox(c, r);
    BuildLevel(hub);
    for (int32_t c = 0; c < kGridColumns; ++c)
      for (int32_t r = 0; r < kGridRows; ++r) DestroyObjectAt(hub, c, r, hub.Engine());
    boxes += kGridColumns * kGridRows;
    for (TGoodsSprite* goods : hub.Living<TGoodsSprite>()) {
      ++drops;
      ++kinds[goods->Kind];
      // Killed once counted, so the next round does not count it again; the purge below then
      // removes it with the dead bodies and views.
      goods->Kill();
    }
    hub.Engine().Purge();
  }
  EXPECT_EQ(hub.Engine().ChildCount(), 0);
  EXPECT_NEAR(double(drops) / boxes, 499.0 / 999.0, 0.03);
  EXPECT_EQ(kinds[0], 0);
  EXPECT_NEAR(double(kinds[1]) / drops, 0.5, 0.04);
  EXPECT_NEAR(double(kinds[2]) / drops, 0.25, 0.04);
  EXPECT_NEAR(double(kinds[3]) / drops, 0.25, 0.04);
}

}  // namespace
}  // namespace bb::test
