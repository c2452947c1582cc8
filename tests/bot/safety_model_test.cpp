// The safety model against the game itself: on small boards, the frames in which the model
// says fire lies on a cell are exactly those in which the game's fire can hurt there, and a
// bomb is called safe to lay only where a way out really exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/bomb_check.h"
#include "bot/danger.h"
#include "bot/planner.h"
#include "game/level.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

using bot::CellIndex;

struct TBombSpec {
  int32_t Col, Row, Owner;
  uint32_t AgeMs;
  bool Armed = false;  // its owner has stepped away
};

struct TBoardCase {
  const char* Name;
  std::vector<std::string> Picture;
  int32_t Power1, Power2;
  std::vector<TBombSpec> Bombs;
};

void Prepare(TTestHub& hub, const TBoardCase& c) {
  BuildBoard(hub, c.Picture);
  hub.P1().Power = c.Power1;
  hub.P2().Power = c.Power2;
  for (const TBombSpec& b : c.Bombs) {
    TBombSprite& bomb = hub.LayBomb(b.Owner == 0 ? hub.P1() : hub.P2(), b.Col, b.Row);
    bomb.PlacedTick = hub.Now() - b.AgeMs;
    bomb.OwnerNear = !b.Armed;
  }
}

class DangerMatchesTheGame : public ::testing::TestWithParam<TBoardCase> {};

TEST_P(DangerMatchesTheGame, FireFramesBreaksAndBlocks) {
  const TBoardCase& c = GetParam();
  TTestHub hub;
  Prepare(hub, c);
  bot::TDangerMap danger;
  danger.Build(ReadNow(hub), nullptr, {0, 0});

  std::vector<int32_t> gone(bot::kCells, -1), broken(bot::kCells, -1);
  for (int32_t frame = 1; frame <= 320; ++frame) {
    // Fire alive before a frame's update is the fire that can hurt in it.
    const auto fire = hub.FireCells();
    for (size_t r = 0; r < c.Picture.size(); ++r)
      for (size_t col = 0; col < c.Picture[r].size(); ++col) {
        const int32_t cell = CellIndex(int32_t(col), int32_t(r));
        ASSERT_EQ(danger.FireAt(cell, frame), fire.count({int32_t(col), int32_t(r)}) == 1)
            << "cell " << col << "," << r << " frame " << frame;
      }
    hub.Frame();
    for (const TBombSpec& b : c.Bombs) {
      const int32_t cell = CellIndex(b.Col, b.Row);
      bool lying = false;
      for (TBombSprite* s : hub.Living<TBombSprite>()) lying |= s->Col == b.Col && s->Row == b.Row;
      if (!lying && gone[size_t(cell)] < 0) gone[size_t(cell)] = frame;
    }
    for (int32_t cell = 0; cell < bot::kCells; ++cell) {
      if (broken[size_t(cell)] < 0 && danger.BreakFrame(cell) >= 0 &&
          hub.Cell(bot::ColOf(cell), bot::RowOf(cell)).Obstacle == 0)
        broken[size_t(cell)] = frame;
    }
  }
  for (const TBombSpec& b : c.Bombs) {
    const int32_t cell = CellIndex(b.Col, b.Row);
    EXPECT_EQ(danger.BlockedUntil(cell), gone[size_t(cell)]) << "bomb " << b.Col << "," << b.Row;
  }
  for (int32_t cell = 0; cell < bot::kCells; ++cell) {
    if (danger.BreakFrame(cell) < 0) continue;
    EXPECT_EQ(danger.BreakFrame(cell), broken[size_t(cell)]) << "box " << cell;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DangerMatchesTheGame,
    ::testing::Values(
        TBoardCase{"corridor", {".........", "#########"}, 2, 2, {{4, 0, 0, 0}}},
        TBoardCase{
            "cross_between_pillars", {".....", ".#.#.", ".....", ".#.#."}, 3, 2, {{2, 1, 0, 0}}},
        TBoardCase{"edge_of_the_grid", {"....", "....", "...."}, 5, 2, {{0, 0, 1, 2500}}},
        // The first bomb's fire sets off the second, which goes off a frame later.
        TBoardCase{"chain", {"...........", "###########"}, 3, 2, {{2, 0, 0, 1000}, {5, 0, 1, 0}}},
        TBoardCase{"chain_of_three",
                   {".........", ".........", "........."},
                   2,
                   2,
                   {{1, 1, 0, 3000}, {3, 1, 1, 0}, {3, 2, 0, 200}}},
        // A box stops the first blast and breaks; the second passes where it stood.
        TBoardCase{"box_breaks_then_fire_passes",
                   {"...B...", "#######"},
                   3,
                   3,
                   {{1, 0, 0, 1000}, {6, 0, 1, 0}}},
        TBoardCase{"box_stops_fire", {".B..", "####"}, 3, 3, {{0, 0, 0, 3500}}},
        TBoardCase{"grass_stops_fire_and_burns",
                   {"..*..", ".....", "..*.."},
                   4,
                   2,
                   {{0, 0, 0, 2000}, {2, 1, 1, 500}}},
        TBoardCase{"already_burning", {"......", "######"}, 2, 2, {{2, 0, 0, 4000 - 48}}}),
    [](const auto& p) { return std::string(p.param.Name); });

// --- Laying a bomb only where a way out remains ---

struct TEscapeCase {
  TBoardCase Board;
  bool Safe;
};

class EscapeTable : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(EscapeTable, LaysOnlyWithAWayOut) {
  const TEscapeCase& c = GetParam();
  TTestHub hub;
  Prepare(hub, c.Board);
  hub.Frames(15);  // past the pause after the match's start
  bot::TDangerMap trial;
  bot::TPlanner planner;
  EXPECT_EQ(bot::CanLaySafely(ReadNow(hub), 0, trial, planner), c.Safe);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, EscapeTable,
    ::testing::Values(
        TEscapeCase{{"open_corner", {"1..", "...", "..."}, 1, 2, {}}, true},
        TEscapeCase{{"corridor_within_reach", {"1..."}, 3, 2, {}}, false},
        TEscapeCase{{"corridor_long_enough", {"1...."}, 3, 2, {}}, true},
        TEscapeCase{{"dead_end", {"#1#", "#.#", "#.#", "#.#"}, 4, 2, {}}, false},
        TEscapeCase{{"dead_end_with_a_turn", {"#1#", "#.#", "#.#", "#.."}, 4, 2, {}}, true},
        TEscapeCase{{"box_blocks_the_escape", {"1.B."}, 1, 2, {}}, false},
        // Pushing the box into the free cell behind it opens the way.
        TEscapeCase{{"pushed_box_opens_it", {"1.P."}, 1, 2, {}}, true},
        TEscapeCase{{"box_that_cannot_move", {"1.PB"}, 1, 2, {}}, false},
        TEscapeCase{{"other_players_bomb_in_the_way", {"1....2"}, 3, 2, {{4, 0, 1, 0, true}}},
                    false},
        // The other player's fire sweeps the only cell out of reach just when the way there
        // must be taken; going off early instead, it only makes the computer wait.
        TEscapeCase{{"other_players_fire_on_the_hiding_place",
                     {"1.", ".#", ".#", ".2"},
                     3,
                     4,
                     {{1, 3, 1, 96, true}}},
                    false},
        TEscapeCase{{"waits_for_the_other_players_fire",
                     {"1.", ".#", ".#", ".2"},
                     3,
                     4,
                     {{1, 3, 1, 3850, true}}},
                    true}),
    [](const auto& p) { return std::string(p.param.Board.Name); });

// --- A box on its way ---

// A slow body has walked a few pixels out of its cell toward the box it pushes, its way back
// about to burn: it goes on from where it is (its push under way), not from the cell it left,
// and makes it out of the fire. Before it has set out, the same walk is too long.
TEST(PushedBox, APushUnderWayGoesOnFromWhereTheBodyIs) {
  bot::TBoard board;
  for (int32_t col = 0; col < kGridColumns; ++col)
    board.Cells[size_t(CellIndex(col, 1))].Terrain = bot::TTerrain::Building;
  bot::TBoardCell& box = board.Cells[size_t(CellIndex(1, 0))];
  box = {bot::TTerrain::Box, true, true};
  board.Bombs.push_back({CellIndex(3, 0), 1, 26, false, 1});
  bot::TDangerMap danger;
  danger.Build(board);
  for (const double walked : {0.0, 4.5}) {
    bot::TPlanner planner;
    planner.Run(board, danger, bot::TMover{CellX(2) - walked, double(CellY(0)), 1.5, 0});
    EXPECT_EQ(planner.AnySafe(), walked > 0) << walked;
    if (walked > 0) {
      EXPECT_EQ(planner.FirstStepTo(CellIndex(1, 0)).From, CellIndex(1, 0));
    }
  }
}

// --- Power-ups ---

// A power-up lies where its box stood, but its picture stands as tall as the box's: a body
// resting in the cell above takes it. The board says so, and the game agrees.
TEST(PowerUps, ReachIntoTheCellAbove) {
  TTestHub hub;
  BuildBoard(hub, {"1..", "...", ".B."});
  // The drop roll (even: a power-up), then the kind roll (2: a longer reach).
  hub.Random().Script({2, 2});
  DestroyObjectAt(hub, 1, 2, hub.Engine());
  const bot::TBoard board = ReadNow(hub);
  ASSERT_EQ(board.Goods.size(), 1u);
  EXPECT_EQ(board.Goods[0].Cell, CellIndex(1, 2));
  EXPECT_EQ(board.Goods[0].Kind, 2);
  EXPECT_EQ(board.Goods[0].Reach, CellIndex(1, 1));
  TPlayerSprite& p = hub.P1();
  const int32_t power = p.Power;
  p.X = CellX(1);
  p.Y = CellY(1);
  hub.Frame();
  EXPECT_EQ(p.Power, power + 1);
}

// --- A body that cannot stop where it fits ---

// Past 5 pixels a frame a player stops up to a pixel off its cell, its body across the next
// column: fire beside its way reaches it there. A slow player, lined up, passes by that fire.
TEST(FastMover, KeepsOutOfFireBesideItsWay) {
  bot::TBoard board;
  board.Fires.push_back({CellIndex(0, 1), 13});
  bot::TDangerMap danger;
  danger.Build(board);
  const int32_t below = CellIndex(1, 1);
  struct TMoverCase {
    double X, StepPx;
    bool WaitsForTheFire;
  };
  for (const TMoverCase& c :
       {TMoverCase{double(CellX(1)) - 1, 5.5, true}, TMoverCase{double(CellX(1)), 2.0, false}}) {
    bot::TPlanner planner;
    planner.Run(board, danger, bot::TMover{c.X, double(CellY(0)), c.StepPx, 0});
    // Without waiting it is there after one step's walk.
    const bool waited = planner.SafeArrival(below) > bot::TPlanner::StepFrames(c.StepPx);
    EXPECT_EQ(waited, c.WaitsForTheFire) << "step " << c.StepPx;
    if (waited) {
      EXPECT_GT(planner.SafeArrival(below), danger.Fire(CellIndex(0, 1)).back().To);
    }
  }
}

}  // namespace
}  // namespace bb::test
