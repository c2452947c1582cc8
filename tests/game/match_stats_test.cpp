// The players' counts: bombs laid, boxes broken, power-ups taken, hits dealt and taken, and the
// hit points lost to one's own fire, to a rival's, and while standing or held on a bomb.
#include <gtest/gtest.h>

#include <functional>

#include "game/match_snapshot.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Due: the bomb explodes in the next frame's time pass.
void Due(TTestHub& hub, TBombSprite& bomb) { bomb.PlacedTick = hub.Now() - 5000; }

// Puts the player straight onto the cell's corner, with no walking and no collision check.
void Place(TPlayerSprite& p, int32_t col, int32_t row) {
  p.X = CellX(col);
  p.Y = CellY(row);
}

// One and Two are the full counts expected for the first and second player.
struct TStatsCase {
  const char* Label;
  std::function<void(TTestHub&)> Build;  // the grid, before the match starts
  std::function<void(TTestHub&)> Play;
  TPlayerStats One, Two;
};

class MatchStatsTest : public ::testing::TestWithParam<TStatsCase> {};

// The grid must be filled before StartMatch builds the sprites from it. Both structs are compared
// whole, so a count the case does not name must still be 0. The players start in opposite corners,
// away from the bombs in the middle unless a case moves them.
TEST_P(MatchStatsTest, CountsWhatHappened) {
  const TStatsCase& c = GetParam();
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(0, 0, 14, 12);
  if (c.Build) c.Build(hub);
  hub.StartMatch();
  c.Play(hub);
  EXPECT_EQ(hub.FStats.Of(0), c.One);
  EXPECT_EQ(hub.FStats.Of(1), c.Two);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchStatsTest,
    ::testing::Values(
        TStatsCase{"bomb_laid_once_with_the_button_held",
                   nullptr,
                   [](TTestHub& hub) {
                     hub.Hold(kBomb1);
                     hub.Frames(40);
                   },
                   {.BombsLaid = 1},
                   {}},
        TStatsCase{"box_broken_grass_not_counted",
                   [](TTestHub& hub) {
                     // The box is just above the bomb and the walk-through obstacle just below,
                     // both in reach of its fire. Only the box may count.
                     hub.PutBox(7, 5);
                     hub.PutWalkThrough(7, 7, true);
                   },
                   [](TTestHub& hub) {
                     Due(hub, hub.LayBomb(hub.P1(), 7, 6));
                     hub.Frames(2);
                   },
                   {.BoxesBroken = 1},
                   {}},
        TStatsCase{"power_up_taken",
                   nullptr,
                   [](TTestHub& hub) {
                     // Scripted before the power-up is made, because its kind is rolled during
                     // construction. It lies on player one's start cell, so one frame is enough to
                     // take it.
                     hub.Random().Script({2});
                     auto* goods = NewSprite<TGoodsSprite>(hub.Engine(), hub);
                     goods->X = CellX(0);
                     goods->Y = CellY(0);
                     hub.Frame();
                   },
                   {.PowerUpsTaken = 1},
                   {}},
        TStatsCase{"own_fire_beside_the_bomb",
                   nullptr,
                   [](TTestHub& hub) {
                     // Beside the bomb, in its right arm. A hit by one's own fire counts as taken
                     // but not as dealt.
                     Place(hub.P1(), 8, 6);
                     Due(hub, hub.LayBomb(hub.P1(), 7, 6));
                     hub.Frames(2);
                   },
                   {.HitsTaken = 1, .LostToOwnFire = 1},
                   {}},
        TStatsCase{"own_fire_standing_on_the_fresh_bomb_is_own_fire_alone",
                   nullptr,
                   [](TTestHub& hub) {
                     // Standing on one's own bomb adds nothing to LostOnBomb; that count is for a
                     // rival's bomb.
                     Place(hub.P1(), 7, 6);
                     Due(hub, hub.LayBomb(hub.P1(), 7, 6));
                     hub.Frames(2);
                   },
                   {.HitsTaken = 1, .LostToOwnFire = 1},
                   {}},
        TStatsCase{"rival_fire_in_the_arm",
                   nullptr,
                   [](TTestHub& hub) {
                     Place(hub.P1(), 6, 6);
                     // Diagonal to the bomb, so the cross misses its owner and only player one is
                     // hit.
                     Place(hub.P2(), 8, 7);
                     Due(hub, hub.LayBomb(hub.P2(), 7, 6));
                     hub.Frames(2);
                   },
                   {.HitsTaken = 1, .LostToRivalFire = 1},
                   {.HitsDealt = 1}},
        TStatsCase{"on_the_rivals_bomb_its_owner_beside",
                   nullptr,
                   [](TTestHub& hub) {
                     Place(hub.P1(), 7, 6);
                     Place(hub.P2(), 8, 7);
                     TBombSprite& bomb = hub.LayBomb(hub.P2(), 7, 6);
                     // This frame runs before the bomb is due, so that OwnerNear is worked out
                     // from where the players stand. An owner one cell away diagonally still
                     // counts as near.
                     hub.Frame();
                     EXPECT_TRUE(bomb.OwnerNear);
                     Due(hub, bomb);
                     hub.Frames(2);
                   },
                   {.HitsTaken = 1, .LostToRivalFire = 1, .LostOnBomb = 1},
                   {.HitsDealt = 1}},
        TStatsCase{"held_on_the_rivals_bomb_once_its_owner_left",
                   nullptr,
                   [](TTestHub& hub) {
                     // Player two stays in the far corner, so the bomb loses its owner and turns
                     // solid for player one, who can no longer step off. The same single hit then
                     // adds to three loss counts: rival fire, on a bomb, and held on it.
                     Place(hub.P1(), 7, 6);
                     TBombSprite& bomb = hub.LayBomb(hub.P2(), 7, 6);
                     hub.Frame();
                     hub.Hold(kRight1);
                     hub.Frames(3);
                     EXPECT_FALSE(bomb.OwnerNear);
                     EXPECT_EQ(hub.P1().X, CellX(7)) << "held: every step stays on the bomb";
                     Due(hub, bomb);
                     hub.Frames(2);
                   },
                   {.HitsTaken = 1, .LostToRivalFire = 1, .LostOnBomb = 1, .LostHeldOnBomb = 1},
                   {.HitsDealt = 1}},
        TStatsCase{"chain_begun_by_the_rival_counts_as_its_fire",
                   nullptr,
                   [](TTestHub& hub) {
                     // The bombs lie two cells apart, so power 2 is needed for the first to reach
                     // the second. Player two stands beside its own bomb, out of the first one's
                     // cross, and is hit only by the chain. The hit still goes to player one, who
                     // owns the bomb that began it.
                     hub.P1().Power = 2;
                     hub.P2().Power = 2;
                     TBombSprite& first = hub.LayBomb(hub.P1(), 7, 6);
                     hub.LayBomb(hub.P2(), 7, 4);
                     Due(hub, first);
                     Place(hub.P1(), 14, 0);
                     Place(hub.P2(), 8, 4);
                     // One frame more than the other cases: the first bomb goes off, its fire sets
                     // off the second, and that fire then has a step in which to hit.
                     hub.Frames(3);
                   },
                   {.HitsDealt = 1},
                   {.HitsTaken = 1, .LostToRivalFire = 1}}),
    [](const auto& param) { return std::string(param.param.Label); });

// One bomb is counted before saving, another bomb and a hit after it. The checksum must not notice
// the later counts, yet restoring must bring back exactly the one bomb, so the counts are saved
// without being part of the sum.
TEST(MatchStatsTest, SnapshotPutsTheCountsBackButTheChecksumLeavesThemOut) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(0, 0, 14, 12);
  hub.StartMatch();
  TMatchSnapshot snapshot;
  hub.FStats.CountBombLaid(0);
  snapshot.Save(hub);
  const uint64_t sum = MatchChecksum(hub);
  hub.FStats.CountBombLaid(0);
  hub.FStats.CountHit(1, 0);
  EXPECT_EQ(MatchChecksum(hub), sum);
  snapshot.Restore(hub);
  EXPECT_EQ(hub.FStats.Of(0), TPlayerStats{.BombsLaid = 1});
  EXPECT_EQ(hub.FStats.Of(1), TPlayerStats{});
}

// CountHit takes the player hit first, then the one whose fire it was. With owner -1 the victim's
// side still counts, as rival fire. With victim 4 nothing counts, not even a hit dealt for seat 0,
// and asking for seat 4 gives zeros.
TEST(MatchStatsTest, SeatsOutsideTheMatchCountNothing) {
  TMatchStats stats;
  stats.CountHit(0, -1);
  stats.CountHit(4, 0);
  stats.CountBombLaid(-1);
  EXPECT_EQ(stats.Of(0), (TPlayerStats{.HitsTaken = 1, .LostToRivalFire = 1}));
  EXPECT_EQ(stats.Of(4), TPlayerStats{});
  EXPECT_EQ(stats.Of(1), TPlayerStats{});
}

}  // namespace
}  // namespace bb::test
