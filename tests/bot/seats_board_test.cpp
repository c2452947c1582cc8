// The computer player in matches of more than two seats: the board holds every seat, each bomb
// under its owner's seat, the player faces the nearest one still standing, and four computers
// play their own seats on a hand-made board.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "bot/board.h"
#include "bot/command_source.h"
#include "game/bomb.h"
#include "game/match.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Grass, a box on every other cell of the odd rows and columns, buildings between them; the
// four seats in the corners.
TMatchSetup FourCorners(uint64_t seed) {
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  for (int32_t c = 1; c < 14; c += 2)
    for (int32_t r = 1; r < 12; r += 2)
      setup.Map[size_t(c)][size_t(r)] =
          (c + r) % 4 == 0 ? TMapCell{1, 2, 0, 0, 0} : TMapCell{1, 1, 1, 1, 0};
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  setup.MoreStarts = {TPoint{0, 40 * 12}, TPoint{40 * 14, 0}};
  setup.Random.Seed(seed);
  setup.StartTick = kDefaultClock;
  return setup;
}

class SeatsBoardTest : public ::testing::Test {
 protected:
  SeatsBoardTest() { AddGameArt(images); }
  TPictureCollection images;
};

TEST_F(SeatsBoardTest, TheBoardHoldsEverySeatAndEachBombUnderItsOwner) {
  TMatch match(images, FourCorners(1));
  std::array<TPlayerCommand, 4> bombs{};
  for (TPlayerCommand& c : bombs) c.Bomb = true;
  for (int i = 0; i < 14; ++i) match.Tick(16, 1, bombs);
  bot::TBoard board;
  bot::ReadBoard(match, board);
  ASSERT_EQ(board.Seats, 4);
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(board.Players[size_t(s)].X, match.Player(s)->X) << s;
    EXPECT_EQ(board.Players[size_t(s)].Y, match.Player(s)->Y) << s;
    EXPECT_EQ(board.Players[size_t(s)].BombCount, 1) << s;
    ASSERT_EQ(board.Players[size_t(s)].BombCells.size(), 1u) << s;
  }
  ASSERT_EQ(board.Bombs.size(), 4u);
  for (const bot::TBoardBomb& b : board.Bombs)
    EXPECT_EQ(board.Players[size_t(b.Owner)].BombCells[0], b.Cell);
}

TEST_F(SeatsBoardTest, APlayerFacesTheNearestOneStanding) {
  bot::TBoard board;
  board.Seats = 4;
  const double xs[] = {0, 400, 100, 50};
  for (size_t i = 0; i < 4; ++i) board.Players[i].X = xs[i];
  EXPECT_EQ(bot::RivalOf(board, 0), 3);
  board.Players[3].Defeated = true;
  EXPECT_EQ(bot::RivalOf(board, 0), 2);
  EXPECT_EQ(bot::RivalOf(board, 3), 0) << "a fallen player faces the nearest one standing too";
  for (size_t i = 1; i < 4; ++i) board.Players[i].Defeated = true;
  EXPECT_EQ(bot::RivalOf(board, 0), 1) << "none standing: the first other seat";
  board.Seats = 2;
  EXPECT_EQ(bot::RivalOf(board, 0), 1);
  EXPECT_EQ(bot::RivalOf(board, 1), 0);
}

TEST_F(SeatsBoardTest, AComputerGoesAfterTheNearestOrTheWeakest) {
  struct TCase {
    const char* Name;
    std::array<double, 4> X;  // the seats' places along a row, pixels
    std::array<int32_t, 4> HitPoints;
    std::array<bool, 4> Defeated;
    int32_t Previous;
    int32_t Expect;  // the seat the first one goes after
  };
  const TCase cases[] = {
      {"nearest", {0, 400, 120, 200}, {10, 10, 10, 10}, {}, -1, 2},
      {"weaker_a_little_further", {0, 400, 120, 200}, {10, 10, 10, 2}, {}, -1, 3},
      {"kept_on_a_near_tie", {0, 400, 120, 160}, {10, 10, 10, 10}, {}, 3, 3},
      {"not_kept_when_far_worse", {0, 400, 120, 400}, {10, 10, 10, 10}, {}, 3, 2},
      {"fallen_ones_are_no_target",
       {0, 400, 120, 200},
       {10, 10, 10, 2},
       {false, false, true, true},
       3,
       1},
  };
  for (const TCase& c : cases) {
    bot::TBoard board;
    board.Seats = 4;
    for (size_t i = 0; i < 4; ++i) {
      board.Players[i].X = c.X[i];
      board.Players[i].HitPoints = c.HitPoints[i];
      board.Players[i].Defeated = c.Defeated[i];
    }
    EXPECT_EQ(bot::ChooseRival(board, 0, c.Previous), c.Expect) << c.Name;
  }
  bot::TBoard two;
  EXPECT_EQ(bot::ChooseRival(two, 0, -1), 1) << "with two, the other one";
}

// Four computers on the board for a minute of play: each lays bombs of its own, and boxes break.
TEST_F(SeatsBoardTest, FourComputersPlayTheirOwnSeats) {
  TMatch match(images, FourCorners(1));
  std::array<std::unique_ptr<bot::TCommandSource>, 4> players;
  for (int32_t s = 0; s < 4; ++s)
    players[size_t(s)] = bot::MakeCommandSource("computer:hard", s, 1);
  const auto boxes = [&] {
    int32_t n = 0;
    for (const auto& column : match.FMap)
      for (const TMapCell& cell : column) n += cell.Obstacle == 1 ? 1 : 0;
    return n;
  };
  const int32_t boxesAtStart = boxes();
  std::array<int32_t, 4> bombsLaid{};
  std::array<TPlayerCommand, 4> commands{};
  for (int32_t tick = 0; tick < 3750 && !match.Over(); ++tick) {
    std::array<int32_t, 4> before{};
    for (size_t s = 0; s < 4; ++s) {
      commands[s] = players[s]->Decide(match);
      before[s] = match.Player(int32_t(s))->BombCount;
    }
    match.Tick(16, 1, commands);
    for (size_t s = 0; s < 4; ++s)
      bombsLaid[s] += match.Player(int32_t(s))->BombCount > before[s] ? 1 : 0;
  }
  for (size_t s = 0; s < 4; ++s) EXPECT_GT(bombsLaid[s], 2) << "seat " << s;
  EXPECT_LT(boxes(), boxesAtStart - 8);
}

}  // namespace
}  // namespace bb::test
