// How each strength plays like a person, measured on small boards: how many frames pass from
// another player's bomb appearing to the computer's first step away from it, how many frames
// before the blast its body is out of the cross (no strength but hard cuts it fine, and easy
// never leaves in the last frames: when it notices too late it is caught), how it sees the
// others late and off by an aiming error that is the same all match for a seat and a seed, and
// that a copy of the computer taken mid-match (as a network match keeps one for going back)
// carries all of that.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bot/caution.h"
#include "bot/command_source.h"
#include "bot/computer_player.h"
#include "bot/perception.h"
#include "game/level.h"
#include "game/match_snapshot.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

// --- Reaction and dodging ---

struct TDodgeCase {
  const char* Name;
  // Cells from where the computer has come to rest to the bomb along its row (mirrored when
  // that is off the board), and the bomb's reach.
  int32_t Cells, Power;
  int32_t FramesLeft;  // until the bomb goes off, from the frame it appears
  // Whether each strength, easy first, gets out of the cross in time.
  std::array<bool, 3> Escapes;
};

// Two open rows: out of a bomb's cross by a step into the other row. The other player stands
// walled in, out of reach, so that the computer has nothing to do but stand.
const std::vector<std::string> kTwoRows = {"1............", "............."};

struct TDodge {
  int32_t ReactionFrames = -1;  // frames from the bomb to the first step away from it
  int32_t MarginFrames = -1;    // frames from the body leaving the cross to the blast
  int32_t Hits = 0;
};

double Distance(const TPlayerSprite& p, int32_t col, int32_t row) {
  return std::abs(p.X - CellX(col)) + std::abs(p.Y - CellY(row));
}

TDodge Dodge(const TDodgeCase& c, bot::TStrength strength) {
  TTestHub hub;
  BuildBoard(hub, kTwoRows);
  TPlayerSprite& self = hub.P1();
  bot::TComputerPlayer computer(0, strength, 1);
  // Nothing to break and nobody to reach: it comes to rest.
  int32_t still = 0;
  for (int32_t frame = 0; frame < 3000 && still < 30; ++frame) {
    const TPlayerCommand cmd = computer.Decide(hub);
    still = cmd.Bits() == 0 &&
                    bot::FitDistance(self.X, self.Y, bot::NearestCellIndex(self.X, self.Y)) == 0
                ? still + 1
                : 0;
    HoldCommand(hub, 0, cmd);
    hub.Frame();
  }
  EXPECT_EQ(still, 30) << "at rest before the bomb";
  // The bomb appears in a frame, as when the other player lays it, and is read in the next.
  const int32_t rest = bot::NearestCellIndex(self.X, self.Y);
  const int32_t row = bot::RowOf(rest);
  const int32_t col = bot::ColOf(rest) + c.Cells < int32_t(kTwoRows[0].size())
                          ? bot::ColOf(rest) + c.Cells
                          : bot::ColOf(rest) - c.Cells;
  TPlayerSprite& rival = hub.P2();
  rival.Power = c.Power;
  TBombSprite& bomb = hub.LayBomb(rival, col, row);
  bomb.PlacedTick = hub.Now() - (kFuseMs - uint32_t(c.FramesLeft) * kFrameMs);
  hub.Frame();
  TDodge out;
  const int32_t hits = hub.FStats.Of(0).HitsTaken;
  // The cells the body overlaps, frame by frame, until the blast shows the cross.
  std::vector<std::array<int32_t, 4>> covered;
  std::vector<int32_t> coveredCount;
  int32_t blast = -1;
  for (int32_t frame = 0; frame < c.FramesLeft + 40 && !self.Defeated; ++frame) {
    const double before = Distance(self, col, row);
    std::array<int32_t, 4> cells{};
    coveredCount.push_back(bot::OverlappedCells(self.X, self.Y, cells));
    covered.push_back(cells);
    HoldCommand(hub, 0, computer.Decide(hub));
    hub.Frame();
    if (out.ReactionFrames < 0 && Distance(self, col, row) > before) out.ReactionFrames = frame;
    if (blast < 0 && !hub.FireCells().empty()) {
      blast = frame;
      const auto fire = hub.FireCells();
      // The last frame before the blast the body was over a cell the fire then covers.
      int32_t last = -1;
      for (int32_t f = 0; f <= frame; ++f)
        for (int32_t i = 0; i < coveredCount[size_t(f)]; ++i) {
          const int32_t cell = covered[size_t(f)][size_t(i)];
          if (fire.count({bot::ColOf(cell), bot::RowOf(cell)}) > 0) last = f;
        }
      out.MarginFrames = last < 0 ? kFuseMs : frame - last;
    }
  }
  out.Hits = hub.FStats.Of(0).HitsTaken - hits;
  return out;
}

class ReactionTable : public ::testing::TestWithParam<std::tuple<TDodgeCase, bot::TStrength>> {};

TEST_P(ReactionTable, StepsAwayAReactionLateAndNeverInTheLastFrames) {
  const auto& [c, strength] = GetParam();
  const bot::TStrengthTraits traits = bot::TraitsOf(strength);
  const TDodge d = Dodge(c, strength);
  // Printed for the manual's table.
  std::printf(
      "%-18s %-7s first step away after %3d frames, out of the cross %3d frames before "
      "the blast, hits %d\n",
      c.Name, std::string(bot::StrengthRow(strength).Name).c_str(), d.ReactionFrames,
      d.MarginFrames, d.Hits);
  if (!c.Escapes[size_t(strength)]) {
    EXPECT_GT(d.Hits, 0) << "noticed too late to get out but by a dodge in the last frames";
    return;
  }
  // It steps away in the first tick its reaction time has passed, not before.
  const int32_t noticed = (traits.ReactionMs + int32_t(kFrameMs) - 1) / int32_t(kFrameMs);
  EXPECT_GE(d.ReactionFrames, noticed);
  EXPECT_LE(d.ReactionFrames, noticed + 2);
  EXPECT_EQ(d.Hits, 0);
  EXPECT_GE(d.MarginFrames, std::max(traits.LastMomentFrames, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ReactionTable,
    ::testing::Combine(::testing::Values(
                           // A bomb laid beside it, with the whole fuse to run.
                           TDodgeCase{"beside", 1, 2, 251, {true, true, true}},
                           TDodgeCase{"two_cells_off", 2, 3, 251, {true, true, true}},
                           // Little fuse left: hard still gets out, easy notices too late.
                           TDodgeCase{"little_time_left", 1, 3, 36, {false, true, true}}),
                       ::testing::Values(bot::TStrength::Easy, bot::TStrength::Normal,
                                         bot::TStrength::Hard)),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).Name) + "_" +
             std::string(bot::StrengthRow(std::get<1>(p.param)).Name);
    });

// --- Hesitation ---

// A box to break: the place for the bomb is the cell beside it, the way out down the side way.
const std::vector<std::string> kOneBox = {"1.B", "#.#", "#.#"};

class HesitationTable : public ::testing::TestWithParam<bot::TStrength> {};

TEST_P(HesitationTable, StandsItsHesitationBeforeLayingABomb) {
  const bot::TStrength strength = GetParam();
  TTestHub hub;
  BuildBoard(hub, kOneBox);
  TPlayerSprite& self = hub.P1();
  bot::TComputerPlayer computer(0, strength, 1);
  int32_t ready = -1, laid = -1;
  for (int32_t frame = 0; frame < 3000 && laid < 0; ++frame) {
    const TPlayerCommand cmd = computer.Decide(hub);
    // Since when its body has fitted the cell it is on.
    const int32_t cell = bot::NearestCellIndex(self.X, self.Y);
    const bool there = bot::FitDistance(self.X, self.Y, cell) == 0;
    if (there && ready < 0) ready = frame;
    if (!there) ready = -1;
    if (cmd.Bomb) laid = frame;
    HoldCommand(hub, 0, cmd);
    hub.Frame();
  }
  ASSERT_GE(laid, 0);
  ASSERT_GE(ready, 0);
  std::printf("%-7s stood %d frames before its bomb\n",
              std::string(bot::StrengthRow(strength).Name).c_str(), laid - ready);
  EXPECT_GE(laid - ready, bot::TraitsOf(strength).HesitateFrames);
  EXPECT_LE(laid - ready, bot::TraitsOf(strength).HesitateFrames + 2);
}

INSTANTIATE_TEST_SUITE_P(Strengths, HesitationTable,
                         ::testing::Values(bot::TStrength::Easy, bot::TStrength::Normal,
                                           bot::TStrength::Hard),
                         [](const auto& p) { return std::string(bot::StrengthRow(p.param).Name); });

// --- Seeing the others late and off ---

TEST(AimError, IsTheSameForASeatAndSeedAndDiffersBetweenSeeds) {
  for (const bot::TStrengthRow& row : bot::kStrengths) {
    SCOPED_TRACE(std::string(row.Name));
    const int32_t most = row.Traits.AimErrorPx;
    std::set<std::pair<int32_t, int32_t>> errors;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      for (int32_t seat = 0; seat < 2; ++seat) {
        const bot::TAimError aim =
            bot::TComputerPlayer(seat, row.Strength, seed).Perception().Aim();
        // The same seat and seed: the same error, however often the computer is made.
        EXPECT_EQ(aim, bot::TComputerPlayer(seat, row.Strength, seed).Perception().Aim());
        EXPECT_EQ(aim, bot::AimErrorOf(seed, seat, most));
        for (int32_t d : {aim.Dx, aim.Dy}) {
          EXPECT_LE(std::abs(d), most);
          EXPECT_GE(std::abs(d), most / 2);
        }
        errors.insert({aim.Dx, aim.Dy});
      }
    }
    // Seeds and seats differ (hard aims true).
    if (most == 0) {
      EXPECT_EQ(errors.size(), 1u);
    } else {
      EXPECT_GE(errors.size(), 30u);
    }
  }
}

// The board of one tick: the first player still, the second at x, a bomb and a power-up of the
// second's when given.
bot::TBoard BoardAt(uint32_t now, double x, bool bomb, bool goods) {
  bot::TBoard board;
  board.Now = now;
  board.Players[0].X = CellX(0);
  board.Players[0].Y = CellY(0);
  board.Players[1].X = x;
  board.Players[1].Y = CellY(6);
  if (bomb) board.Bombs.push_back({bot::CellIndex(6, 6), 1});
  if (goods) board.Goods.push_back({bot::CellIndex(3, 3), 1});
  return board;
}

class SeenLate : public ::testing::TestWithParam<bot::TStrength> {};

TEST_P(SeenLate, TheOthersBombsPowerUpsAndPlaces) {
  const bot::TStrength strength = GetParam();
  const bot::TStrengthTraits traits = bot::TraitsOf(strength);
  bot::TPerception perception(0, traits, 9);
  const bot::TAimError aim = perception.Aim();
  const int32_t late = (traits.ReactionMs + int32_t(kFrameMs) - 1) / int32_t(kFrameMs);
  bot::TBoard seen;
  // The other player walks 2 pixels a tick; its bomb and a power-up appear at tick 40.
  for (int32_t tick = 0; tick < 100; ++tick) {
    const bool appeared = tick >= 40;
    perception.See(BoardAt(uint32_t(tick) * kFrameMs, 100 + 2.0 * tick, appeared, appeared), seen);
    SCOPED_TRACE(tick);
    const bool noticed = tick >= 40 + late;
    if (appeared) {
      ASSERT_EQ(seen.Bombs.size(), 1u) << "a bomb stands in the way at once";
      EXPECT_EQ(seen.Bombs[0].Noticed, noticed);
    }
    EXPECT_EQ(seen.Goods.size(), noticed ? 1u : 0u);
    // Where it stood late ticks ago (or when first seen), off by the aiming error.
    const double then = 100 + 2.0 * std::max(tick - late, 0);
    EXPECT_DOUBLE_EQ(seen.Players[1].X, then + aim.Dx);
    EXPECT_DOUBLE_EQ(seen.Players[1].Y, CellY(6) + aim.Dy);
    // Its own place it knows.
    EXPECT_DOUBLE_EQ(seen.Players[0].X, CellX(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Strengths, SeenLate,
                         ::testing::Values(bot::TStrength::Easy, bot::TStrength::Normal,
                                           bot::TStrength::Hard),
                         [](const auto& p) { return std::string(bot::StrengthRow(p.param).Name); });

// In a corridor along the top row, the others are never judged to stand in the buildings below
// it: the error across the corridor is left out, the one along it kept.
TEST(SeenLate, NeverInAWall) {
  bot::TStrengthTraits traits = bot::TraitsOf(bot::TStrength::Easy);
  traits.ReactionMs = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    bot::TPerception perception(0, traits, seed);
    bot::TBoard board = BoardAt(0, CellX(6), false, false);
    board.Players[1].Y = CellY(0);
    for (int32_t c = 0; c < kGridColumns; ++c)
      board.Cells[size_t(bot::CellIndex(c, 1))].Terrain = bot::TTerrain::Building;
    bot::TBoard seen;
    perception.See(board, seen);
    SCOPED_TRACE(seed);
    EXPECT_DOUBLE_EQ(seen.Players[1].X, CellX(6) + perception.Aim().Dx);
    // Down would be into the buildings, up off the grid.
    EXPECT_DOUBLE_EQ(seen.Players[1].Y, CellY(0));
  }
}

// --- Going back ---

const std::vector<std::string> kYard = {
    "1..BBBB..",  //
    ".#B#B#B#.",  //
    "..BBBBB..",  //
    "B#B#.#B#B",  //
    "..BBBBB..",  //
    ".#B#B#B#.",  //
    "..BBBB..2",  //
};

// A copy of the computer taken mid-match, put back with the match, plays on as the computer
// did: what it has noticed and when, where it saw the others, its hesitation all go with it.
TEST(GoingBack, TheComputerPutBackPlaysAsBefore) {
  for (const bot::TStrengthRow& row : bot::kStrengths) {
    SCOPED_TRACE(std::string(row.Name));
    TTestHub hub;
    hub.Random().Seed(3);
    BuildBoard(hub, kYard);
    auto computer = bot::MakeCommandSource(bot::ComputerKind(row.Strength), 0, 3);
    auto other = bot::MakeCommandSource("random", 1, 3);
    auto play = [&](int32_t frames) {
      std::vector<uint8_t> commands;
      for (int32_t frame = 0; frame < frames && hub.FMatchPhase == kMatchPlaying; ++frame) {
        const TPlayerCommand a = computer->Decide(hub), b = other->Decide(hub);
        HoldCommand(hub, 0, a);
        HoldCommand(hub, 1, b);
        commands.push_back(a.Bits());
        hub.Frame();
      }
      return commands;
    };
    play(700);
    TMatchSnapshot match;
    match.Save(hub);
    const auto savedComputer = computer->Clone();
    const auto savedOther = other->Clone();
    const std::array<TPlayerCommand, 2> held = hub.Held();
    const std::vector<uint8_t> first = play(900);
    match.Restore(hub);
    hub.Held() = held;
    computer->CopyFrom(*savedComputer);
    other->CopyFrom(*savedOther);
    EXPECT_EQ(play(900), first);
  }
}

}  // namespace
}  // namespace bb::test
