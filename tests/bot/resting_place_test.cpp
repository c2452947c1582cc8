// A body walking more than 5 pixels a frame cannot always stop where it fits its cell: these
// boards check where the model says it comes to rest against where the game lets it stand,
// that the steering never presses it into a wall it cannot line up beside, and that the
// search keeps such a body out of fire in the cell it rests across.
#include "bot/resting_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/danger.h"
#include "bot/planner.h"
#include "bot/steering.h"
#include "game/level.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

using bot::CellIndex;

struct TRestCase {
  const char* Name;
  std::vector<std::string> Picture;
  double X, Y, StepPx;
  int32_t Col, Row;      // the cell to rest in
  int32_t SideX, SideY;  // the neighbour the body reaches into, or 0
};

class RestingPlaceTable : public ::testing::TestWithParam<TRestCase> {};

// Steered there in the real game, the player stands where the model says, still.
TEST_P(RestingPlaceTable, TheGameStopsItThere) {
  const TRestCase& c = GetParam();
  TTestHub hub;
  BuildBoard(hub, c.Picture);
  TPlayerSprite& p = hub.P1();
  p.X = c.X;
  p.Y = c.Y;
  p.Speed = c.StepPx * 1000;
  const int32_t cell = CellIndex(c.Col, c.Row);
  const bot::TRestingPlace rest = bot::RestingPlace(ReadNow(hub), c.X, c.Y, c.StepPx, cell);
  EXPECT_EQ(rest.SideX, c.SideX);
  EXPECT_EQ(rest.SideY, c.SideY);
  for (int32_t frame = 0; frame < 40; ++frame) {
    const bot::TBoard board = ReadNow(hub);
    HoldCommand(hub, 0, bot::Steer(board, nullptr, p.X, p.Y, c.StepPx, cell, cell, false));
    hub.Frame();
  }
  EXPECT_DOUBLE_EQ(p.X, rest.X);
  EXPECT_DOUBLE_EQ(p.Y, rest.Y);
  EXPECT_EQ(bot::RestDistance(ReadNow(hub), p.X, p.Y, c.StepPx, cell), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RestingPlaceTable,
    ::testing::Values(
        // Its steps fall 2 pixels above the cell and 5 below; a building below leaves only the
        // place reaching into the row above.
        TRestCase{"building_below", {"1....", ".....", ".#..."}, 60, 78.5, 6.5, 1, 1, 0, -1},
        // The building above: the place reaching into the row below.
        TRestCase{"building_above", {"1#...", ".....", "....."}, 60, 78.5, 6.5, 1, 1, 0, 1},
        // Open on both sides: of the two places a pixel off, the nearer.
        TRestCase{"open_row", {"1....", ".....", "....."}, 48.5, 80, 5.5, 1, 1, -1, 0},
        // At the grid's edge the walk is held where the body fits.
        TRestCase{"held_at_the_edge", {"1....", ".....", "....."}, 38, 40, 6.5, 0, 0, 0, 0},
        // A slow body always finds a step where it fits.
        TRestCase{"slow_body_fits", {"1....", ".....", ".#..."}, 60, 78.5, 2.0, 1, 1, 0, 0},
        // It lines up first along the axis whose step does not run it into a building's box,
        // whichever offset is smaller. A pixel into a building's column, its feet deep in the
        // building's row: going left hits it, going up does not.
        TRestCase{"beside_a_building", {".....", ".#...", "....."}, 99, 76.5, 6, 1, 0, 0, 0},
        // A pixel into the row of a building to the right: going right passes under it, while
        // going down hits the one below.
        TRestCase{
            "under_a_corner", {".....", "..#..", ".....", ".#..."}, 67.5, 119.5, 5.5, 2, 2, 0, 1},
        // Between two buildings, a pixel and a half into the left one's cell but clear of its
        // box: the step that would fit the cell runs into the right one, so it stays put.
        TRestCase{"between_two_buildings", {".....", "#.#..", "....."}, 58.5, 80, 6.5, 1, 1, 0, 0}),
    [](const auto& p) { return std::string(p.param.Name); });

// A fast body whose steps miss its line beside a building walks on along the way instead of
// pressing against the building for good: along a row under a building, and down a column
// between two buildings.
TEST(FastMover, WalksOnWhereItCannotLineUp) {
  struct TWalkCase {
    std::vector<std::string> Picture;
    double X, Y;
    int32_t ToCol, ToRow;
  };
  for (const TWalkCase& c : {TWalkCase{{"1....", ".....", ".#..."}, 60, 78.5, 2, 1},
                             TWalkCase{{".....", "#.#..", "....."}, 58.5, 80, 1, 2}}) {
    TTestHub hub;
    BuildBoard(hub, c.Picture);
    TPlayerSprite& p = hub.P1();
    p.X = c.X;
    p.Y = c.Y;
    p.Speed = 6500;
    const int32_t to = CellIndex(c.ToCol, c.ToRow);
    for (int32_t frame = 0; frame < 12; ++frame) {
      HoldCommand(hub, 0,
                  bot::Steer(ReadNow(hub), nullptr, p.X, p.Y, 6.5, CellIndex(1, 1), to, true));
      hub.Frame();
    }
    EXPECT_GE(p.X, double(CellX(c.ToCol)) - 2) << c.ToCol << "," << c.ToRow;
    EXPECT_GE(p.Y, double(CellY(c.ToRow)) - 2) << c.ToCol << "," << c.ToRow;
  }
}

// Resting a pixel into the cell it came from, the body is hurt by the fire there: with the
// other place of rest walled off the search does not call the cell safe until that fire is
// out; with it open the body rests there instead, at once. A slow body that fits is safe.
TEST(FastMover, KeepsOutOfFireInTheCellItRestsAcross) {
  struct TCase {
    bool WalledOff;
    double StepPx;
    bool Waits;
  };
  for (const TCase& c : {TCase{true, 5.5, true}, TCase{false, 5.5, false}, TCase{true, 2, false}}) {
    bot::TBoard board;
    if (c.WalledOff) board.Cells[size_t(CellIndex(2, 0))].Terrain = bot::TTerrain::Building;
    board.Fires.push_back({CellIndex(0, 0), 13});
    bot::TDangerMap danger;
    danger.Build(board);
    const int32_t cell = CellIndex(1, 0);
    const double x = c.StepPx > 5 ? double(CellX(1)) - 0.5 : double(CellX(1));
    bot::TPlanner planner;
    planner.Run(board, danger, bot::TMover{x, double(CellY(0)), c.StepPx, 0});
    const int32_t fireEnd = danger.Fire(CellIndex(0, 0)).back().To;
    EXPECT_EQ(planner.SafeArrival(cell) > fireEnd, c.Waits) << c.WalledOff << " " << c.StepPx;
    EXPECT_TRUE(planner.AnySafe());
  }
}

}  // namespace
}  // namespace bb::test
