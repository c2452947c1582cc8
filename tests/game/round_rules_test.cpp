// Rules in play on small boards: the time limit, the arena closing in, the hit-point cap,
// power-ups that do not heal and equal starts. With the default rules none of it happens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/match_snapshot.h"
#include "game/round_clock.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Ten seconds of play at 16 ms a frame.
constexpr int32_t kTenSeconds = 10000 / int32_t(kFrameMs) + 1;

struct TRulesWorld {
  explicit TRulesWorld(const char* rules, int32_t col1 = 7, int32_t row1 = 6, int32_t col2 = 9,
                       int32_t row2 = 6) {
    hub.GroundEverywhere();
    hub.StartOn(col1, row1, col2, row2);
    hub.FRules = ParseMatchRules(rules);
  }
  void Start() { hub.StartMatch(); }
  TTestHub hub;
};

TEST(RoundRulesTest, WithoutALimitThereIsNoClock) {
  TRulesWorld w("");
  w.Start();
  w.hub.Frames(kTenSeconds);
  EXPECT_EQ(FindRoundClock(w.hub), nullptr);
  EXPECT_EQ(RoundTimeLeftMs(w.hub), -1);
  EXPECT_FALSE(w.hub.Over());
}

TEST(RoundRulesTest, TheTimeRunsOutIntoADrawWithoutSuddenDeath) {
  TRulesWorld w("time=10");
  w.Start();
  EXPECT_EQ(RoundTimeLeftMs(w.hub), 10000);
  w.hub.Frames(300);
  EXPECT_EQ(RoundTimeLeftMs(w.hub), 10000 - 300 * int32_t(kFrameMs));
  w.hub.Frames(kTenSeconds - 300 - 2);
  EXPECT_FALSE(w.hub.Over());
  w.hub.Frames(2);
  EXPECT_TRUE(w.hub.Over());
  EXPECT_EQ(RoundTimeLeftMs(w.hub), 0);
  EXPECT_FALSE(w.hub.P1().Defeated);
  EXPECT_FALSE(w.hub.P2().Defeated);
  EXPECT_EQ(w.hub.Cues().back().Event, TSoundEvent::Result);
  // Nothing of the grid closed.
  EXPECT_EQ(w.hub.Cell(0, 0).Obstacle, 0);
}

TEST(RoundRulesTest, TheClosingOrderTakesEveryCellOnceFromTheEdgeIn) {
  const TClosingOrder& order = ClosingOrder();
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const TPoint& cell : order.Cells) {
    ASSERT_TRUE(InGrid(cell.X, cell.Y));
    seen.insert({cell.X, cell.Y});
  }
  EXPECT_EQ(seen.size(), size_t(kGridColumns * kGridRows));
  EXPECT_EQ(order.Cells[0], (TPoint{0, 0}));
  EXPECT_EQ(order.Cells[14], (TPoint{14, 0}));
  EXPECT_EQ(order.Cells[15], (TPoint{14, 1}));
  // The outer ring is 2 x 15 + 2 x 11 cells; the next begins one cell in.
  EXPECT_EQ(order.Cells[52], (TPoint{1, 1}));
  EXPECT_EQ(order.Cells[kGridColumns * kGridRows - 1], (TPoint{8, 6}));
}

TEST(RoundRulesTest, SuddenDeathClosesCellByCellAndCrushes) {
  // Player one stands in the first cell to close, player two in the middle, the last one.
  TRulesWorld w("time=1,sudden_death=on", 0, 0, 7, 6);
  w.hub.PutBox(1, 0);
  w.hub.PutBuilding(2, 0);
  w.Start();
  w.hub.Frames(1000 / int32_t(kFrameMs) + 1);
  ASSERT_TRUE(SuddenDeathBegun(w.hub));
  EXPECT_EQ(w.hub.Cell(0, 0).Obstacle, kClosingObstacle);
  EXPECT_EQ(w.hub.Cell(0, 0).Breakable, 0);
  EXPECT_TRUE(w.hub.P1().Defeated);
  EXPECT_EQ(w.hub.P1().HitPoints, 0);
  EXPECT_FALSE(w.hub.P2().Defeated);
  // The box goes under the next block; the building is passed over without a wait.
  w.hub.Frames(int32_t(kClosingStepMs / kFrameMs) + 1);
  EXPECT_EQ(w.hub.Cell(1, 0).Obstacle, kClosingObstacle);
  EXPECT_EQ(w.hub.Cell(2, 0).Obstacle, 2);
  w.hub.Frames(int32_t(kClosingStepMs / kFrameMs) + 1);
  EXPECT_EQ(w.hub.Cell(3, 0).Obstacle, kClosingObstacle);
  EXPECT_EQ(w.hub.Cell(4, 0).Obstacle, 0);
  // The first fall alone decides nothing yet: six seconds on the match is over, won by two.
  w.hub.Frames(int32_t(kDefeatDelayMs / kFrameMs) + 2);
  EXPECT_TRUE(w.hub.Over());
  EXPECT_FALSE(w.hub.P2().Defeated);
}

TEST(RoundRulesTest, SuddenDeathEndsEveryRoundWhenNobodyFalls) {
  // Two players kept apart in the middle: the closing arena takes both.
  TRulesWorld w("time=1,sudden_death=on", 6, 6, 8, 6);
  w.Start();
  // Each step of the closing waits for the first frame past its time.
  const int32_t bound = (1000 + kGridColumns * kGridRows * int32_t(kClosingStepMs + kFrameMs) +
                         int32_t(kDefeatDelayMs)) /
                            int32_t(kFrameMs) +
                        20;
  int32_t frames = 0;
  while (!w.hub.Over() && frames < bound) {
    w.hub.Frame();
    ++frames;
  }
  EXPECT_TRUE(w.hub.Over());
  EXPECT_TRUE(w.hub.P1().Defeated);
  EXPECT_TRUE(w.hub.P2().Defeated);
  for (int32_t c = 0; c < kGridColumns; ++c)
    for (int32_t r = 0; r < kGridRows; ++r) EXPECT_GT(w.hub.Cell(c, r).Obstacle, 0);
}

TEST(RoundRulesTest, ABombUnderAClosingBlockGoesOff) {
  TRulesWorld w("time=1,sudden_death=on", 7, 6, 9, 6);
  w.Start();
  w.hub.LayBomb(w.hub.P1(), 0, 0);
  ASSERT_EQ(w.hub.P1().BombCount, 1);
  w.hub.Frames(1000 / int32_t(kFrameMs) + 1);
  EXPECT_EQ(w.hub.P1().BombCount, 0);
  EXPECT_TRUE(w.hub.Living<TBombSprite>().empty());
}

struct THealCase {
  const char* Rules;
  int32_t StartHitPoints;
  int32_t AfterSpeed;  // hit points after taking a speed power-up (kind 3)
};

class HealRulesTest : public testing::TestWithParam<THealCase> {};

TEST_P(HealRulesTest, CapAndHealing) {
  TRulesWorld w(GetParam().Rules);
  w.Start();
  EXPECT_EQ(w.hub.P1().HitPoints, GetParam().StartHitPoints);
  w.hub.Random().Script({3});
  auto* goods = NewSprite<TGoodsSprite>(w.hub.Engine(), w.hub);
  goods->X = CellX(7);
  goods->Y = CellY(6);
  w.hub.Frame();
  EXPECT_EQ(w.hub.P1().Speed, 2500);
  EXPECT_EQ(w.hub.P1().HitPoints, GetParam().AfterSpeed);
}

INSTANTIATE_TEST_SUITE_P(Rules, HealRulesTest,
                         testing::Values(THealCase{"", 10, 13}, THealCase{"hp_cap=12", 10, 12},
                                         THealCase{"hp_cap=5", 5, 5}, THealCase{"heal=off", 10, 10},
                                         THealCase{"heal=off,hp_cap=20", 10, 10},
                                         THealCase{"hp_cap=30", 10, 13}));

TEST(RoundRulesTest, EqualStartsGiveEverySeatTheFirstSeatsStrengths) {
  for (const char* rules : {"", "equal_starts=on"}) {
    TRulesWorld w(rules);
    w.Start();
    const bool equal = std::string(rules) != "";
    EXPECT_EQ(w.hub.P2().Speed, equal ? w.hub.P1().Speed : 1500.0) << rules;
    EXPECT_EQ(w.hub.P2().Power, equal ? w.hub.P1().Power : 2) << rules;
  }
}

TEST(RoundRulesTest, TheClockAndTheClosingArenaRollBack) {
  TRulesWorld w("time=1,sudden_death=on", 6, 6, 8, 6);
  w.Start();
  w.hub.Frames(1000 / int32_t(kFrameMs) + 5);
  TMatchSnapshot snapshot;
  snapshot.Save(w.hub);
  const uint64_t before = MatchChecksum(w.hub);
  w.hub.Frames(60);
  const uint64_t later = MatchChecksum(w.hub);
  const TMapGrid grid = w.hub.FMap;
  EXPECT_NE(later, before);
  snapshot.Restore(w.hub);
  EXPECT_EQ(MatchChecksum(w.hub), before);
  w.hub.Frames(60);
  EXPECT_EQ(MatchChecksum(w.hub), later);
  EXPECT_EQ(w.hub.FMap, grid);
}

}  // namespace
}  // namespace bb::test
