// Power-ups: kinds, effects, who takes them, the twitch, and counters that cannot overflow.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "resources/errors.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Checks power-ups end to end: a scripted random number fixes which kind appears, a frame of the
// match lets the players pick it up, and the test then reads their counters. Most tests share a
// small world with player one already standing on the drop cell, so one frame is enough for a
// pickup. The later ones build their own hub, to watch the drawn pixels or to let a blasted box do
// the dropping. Numbers must be scripted before the step that draws them, and a taken power-up is
// gone by the end of that frame.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

struct TGoodsWorld {
  TGoodsWorld() {
    hub.GroundEverywhere();
    // Player one stands on (7, 6), so a drop there is taken in the next frame; player two is far
    // enough away not to share it by accident.
    hub.StartOn(7, 6, 14, 12);
    hub.StartMatch();
  }
  // A power-up of the kind that roll k gives, on cell (col, row).
  TGoodsSprite& Drop(int32_t k, int32_t col, int32_t row) {
    // The kind is settled while the sprite is being made, so the roll has to be queued before
    // NewSprite.
    hub.Random().Script({k});
    auto* goods = NewSprite<TGoodsSprite>(hub.Engine(), hub);
    goods->X = CellX(col);
    goods->Y = CellY(row);
    return *goods;
  }
  TTestHub hub;
};

TEST(GoodsTest, KindsAndEffects) {
  struct TCase {
    int32_t Roll;
    int32_t Kind, FirstFrame;
    int32_t MaxBombs, Power;
    double Speed;
    int32_t HitPoints;
  };
  // Rolls 0 and 1 both give kind 1. Hit points rise by the kind's number: from 10, kind 3 leads to
  // 13.
  const TCase cases[] = {
      {0, 1, 0, 2, 1, 2000, 11},
      {1, 1, 0, 2, 1, 2000, 11},
      {2, 2, 6, 1, 2, 2000, 12},
      {3, 3, 8, 1, 1, 2500, 13},
  };
  for (const TCase& c : cases) {
    TGoodsWorld w;
    TGoodsSprite& goods = w.Drop(c.Roll, 7, 6);
    // The sprite's own fields are checked before the frame runs, because the pickup removes it.
    EXPECT_EQ(goods.Kind, c.Kind);
    EXPECT_EQ(goods.FirstFrame, c.FirstFrame);
    EXPECT_EQ(goods.FrameCount, 2);
    EXPECT_TRUE(goods.LoopFrames);
    EXPECT_EQ(goods.FrameSpeed, 0.04);
    EXPECT_EQ((std::pair{goods.Width, goods.Height}), (std::pair{40, 40}));
    EXPECT_EQ(goods.BobTick, w.hub.Now());
    w.hub.Frame();
    TPlayerSprite& p = w.hub.P1();
    EXPECT_EQ(p.MaxBombs, c.MaxBombs) << c.Roll;
    EXPECT_EQ(p.Power, c.Power) << c.Roll;
    EXPECT_EQ(p.Speed, c.Speed) << c.Roll;
    EXPECT_EQ(p.HitPoints, c.HitPoints) << c.Roll;
    EXPECT_TRUE(w.hub.Living<TGoodsSprite>().empty());
  }
}

TEST(GoodsTest, CountersStickAtTheirLimits) {
  struct TCase {
    int32_t Roll;
    int32_t MaxBombs, Power, HitPoints;  // before
    int32_t ExpectMaxBombs, ExpectPower;
  };
  // The hit points approach the limit differently: kind 1 lands on it exactly, kind 2 starts
  // there, and kind 3 would pass it by one (kMaxInt - 2 + 3).
  const TCase cases[] = {
      {1, kMaxInt, 5, kMaxInt - 1, kMaxInt, 5},
      {2, 5, kMaxInt, kMaxInt, 5, kMaxInt},
      {3, 5, 5, kMaxInt - 2, 5, 5},
  };
  for (const TCase& c : cases) {
    TGoodsWorld w;
    TPlayerSprite& p = w.hub.P1();
    p.MaxBombs = c.MaxBombs;
    p.Power = c.Power;
    p.HitPoints = c.HitPoints;
    w.Drop(c.Roll, 7, 6);
    w.hub.Frame();
    EXPECT_EQ(p.HitPoints, kMaxInt) << c.Roll;
    EXPECT_EQ(p.MaxBombs, c.ExpectMaxBombs) << c.Roll;
    EXPECT_EQ(p.Power, c.ExpectPower) << c.Roll;
  }
}

TEST(GoodsTest, BothPlayersOnItBothTakeIt) {
  TGoodsWorld w;
  // Ten pixels off the cell still overlaps the power-up, so both players touch it in the same
  // frame.
  w.hub.P2().X = CellX(7) + 10;
  w.hub.P2().Y = CellY(6);
  w.Drop(3, 7, 6);
  w.hub.Frame();
  EXPECT_EQ(w.hub.P1().HitPoints, 13);
  EXPECT_EQ(w.hub.P2().HitPoints, 13);
  EXPECT_EQ(w.hub.P1().Speed, 2500);
  EXPECT_EQ(w.hub.P2().Speed, 2000);
}

TEST(GoodsTest, ADefeatedPlayerTakesItAndStaysDefeated) {
  TGoodsWorld w;
  w.hub.P1().HitPoints = 0;
  w.hub.P1().Defeated = true;
  w.Drop(2, 7, 6);
  w.hub.Frame();
  // The gain still counts, 0 + 2, but positive hit points do not clear Defeated.
  EXPECT_EQ(w.hub.P1().HitPoints, 2);
  EXPECT_TRUE(w.hub.P1().Defeated);
}

TEST(GoodsTest, SpeedMakesTheSecondPlayerAsFastAsTheFirst) {
  TGoodsWorld w;
  w.Drop(3, 14, 12);
  w.hub.Frame();
  ASSERT_EQ(w.hub.P2().Speed, 2000);
  const double y0 = w.hub.P2().Y;
  w.hub.Hold(kUp2);
  w.hub.Frames(20);
  // 40 pixels in 20 frames is 2 pixels a frame at speed 2000.
  EXPECT_EQ(y0 - w.hub.P2().Y, 40);
}

TEST(GoodsTest, ReachTakenWhileTheBombLiesLengthensIt) {
  TGoodsWorld w;
  TBombSprite& bomb = w.hub.LayBomb(w.hub.P1(), 3, 3);
  w.Drop(2, 7, 6);
  w.hub.Frame();
  ASSERT_EQ(w.hub.P1().Power, 2);
  // Backdated past the 4000 ms fuse, so the next frame explodes it. Reach is read from the owner
  // at that moment, not when the bomb was laid.
  bomb.PlacedTick = w.hub.Now() - 5000;
  w.hub.Frame();
  // Reach 2 on open ground gives the centre plus four arms of two pieces; reach 1 would give 5.
  EXPECT_EQ(w.hub.Living<TFireSprite>().size(), 9u);
}

TEST(GoodsTest, FireLeavesIt) {
  TGoodsWorld w;
  TGoodsSprite& goods = w.Drop(1, 3, 2);
  // The cell above the bomb lies in its upward arm, and neither player is near enough to take the
  // power-up first.
  w.hub.LayBomb(w.hub.P2(), 3, 3).PlacedTick = w.hub.Now() - 5000;
  w.hub.Frames(3);
  EXPECT_FALSE(goods.IsDead());
  EXPECT_EQ(w.hub.Living<TGoodsSprite>().size(), 1u);
}

TEST(GoodsTest, TwitchesDownThenUpEvery800Ms) {
  TTestHub hub;
  hub.StartOn(0, 0, 14, 12);
  hub.StartMatch();
  hub.Random().Script({1});
  auto* goods = NewSprite<TGoodsSprite>(hub.Engine(), hub);
  goods->X = CellX(5);
  goods->Y = CellY(5);
  const int32_t x = CellX(5) + 5, top = CellY(5);
  struct TStep {
    int32_t Frames;
    int32_t Offset;  // where the last of these frames draws it
  };
  // 800 ms is 50 frames: the 51st frame twitches.
  const TStep script[] = {{1, 0}, {49, 0}, {1, 3}, {1, 0}, {49, 0}, {1, -3}, {1, 0}, {50, 3}};
  std::set<int32_t> patterns;
  // The wait must exceed 800 ms: frame 50 is at exactly 800, frame 51 at 816. Counting restarts
  // there, so the next twitches fall on frames 102 and 153.
  int n = 0;
  for (const TStep& s : script) {
    for (int32_t i = 0; i < s.Frames; ++i) {
      hub.Frame();
      patterns.insert(goods->FrameIndex());
    }
    // The animation keeps running, so the expected colour is looked up for the pattern now
    // showing.
    const uint16_t colour = hub.ColourOf("goods", goods->FrameIndex());
    EXPECT_EQ(hub.Screen().Pixel(x, top + s.Offset), colour) << n;
    EXPECT_EQ(hub.Screen().Pixel(x, top + 39 + s.Offset), colour) << n;
    // With the two probes above, these pin the 40-pixel picture exactly: at offset 3 it covers
    // rows top + 3 to top + 42.
    EXPECT_NE(hub.Screen().Pixel(x, top + s.Offset - 1), colour) << n;
    EXPECT_NE(hub.Screen().Pixel(x, top + 40 + s.Offset), colour) << n;
    ++n;
  }
  EXPECT_EQ(patterns, (std::set<int32_t>{0, 1})) << "kind 1 shows patterns 0 and 1";
  // The twitch only shifts the drawing; the position itself stays put.
  EXPECT_EQ((std::pair{goods->X, goods->Y}), (std::pair{double(CellX(5)), double(CellY(5))}));
}

TEST(GoodsTest, ABrokenBoxLeavesItWhereItsPictureStood) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(0, 0, 14, 12);
  hub.PutBox(7, 5);
  hub.StartMatch();
  // The first number decides whether the box drops anything, the second which kind it is.
  hub.Random().Script({998, 3});
  hub.LayBomb(hub.P1(), 7, 6).PlacedTick = hub.Now() - 5000;
  hub.Frame();
  const auto goods = hub.Living<TGoodsSprite>();
  ASSERT_EQ(goods.size(), 1u);
  EXPECT_EQ(goods[0]->Kind, 3);
  // The box's picture stands 8 pixels above its cell's top, and the power-up takes over that
  // position, not the cell's.
  EXPECT_EQ((std::pair{goods[0]->X, goods[0]->Y}), (std::pair{double(CellX(7)), CellY(5) - 8.0}));
  EXPECT_EQ(goods[0]->Z(), 12);
}

TEST(GoodsTest, MissingImageStopsTheExplosion) {
  TTestHub hub;
  hub.RemoveImage("goods");
  hub.PutBox(7, 5);
  hub.StartMatch();
  hub.Random().Script({2});
  hub.LayBomb(hub.P1(), 7, 6).PlacedTick = hub.Now() - 5000;
  EXPECT_THROW(hub.Frame(), EPictureCollectionError);
}

}  // namespace
}  // namespace bb::test
