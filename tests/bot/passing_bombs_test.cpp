// The rules of passing bombs, against the game itself: the board knows the first frame in which
// a bomb stops letting players over it (its owner more than 42 pixels off along either axis),
// and the computer, caught on or beside the other player's fresh bomb, gets off it before it
// closes and out of its fire, never walking onto one that may close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/computer_player.h"
#include "game/level.h"
#include "sprites/pixel_math.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

// --- When a bomb closes ---

struct TCloseCase {
  const char* Name;
  double OffsetPx;  // the owner's distance from the bomb's corner when it walks off
  double Speed;     // the owner's, thousandths of a pixel a frame
  bool Vertical;
};

class CloseFrameTable : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(CloseFrameTable, IsTheFirstFrameTheGameHoldsAPlayerOnIt) {
  const TCloseCase& c = GetParam();
  TTestHub hub;
  BuildBoard(hub, {".........", ".........", ".........", ".........", "........."});
  TPlayerSprite& owner = hub.P2();
  owner.Speed = c.Speed;
  TBombSprite& bomb = hub.LayBomb(owner, 1, 1);
  owner.X = bomb.X + (c.Vertical ? 0 : c.OffsetPx);
  owner.Y = bomb.Y + (c.Vertical ? c.OffsetPx : 0);
  const bot::TBoard board = ReadNow(hub);
  ASSERT_EQ(board.Bombs.size(), 1u);
  // A player standing on the bomb tries to walk off it each frame; the first frame it cannot
  // is the first one the bomb holds it in.
  TPlayerSprite& other = hub.P1();
  other.X = bomb.X + 30;
  other.Y = bomb.Y;
  other.Speed = 0;
  HoldCommand(hub, 1, c.Vertical ? TPlayerCommand::FromBits(2) : TPlayerCommand::FromBits(8));
  HoldCommand(hub, 0, TPlayerCommand::FromBits(8));
  int32_t held = -1;
  for (int32_t frame = 1; frame <= 60 && held < 0; ++frame) {
    other.Speed = 0.001;  // a step too short to leave the bomb: the game's block shows
    const double before = other.X;
    hub.Frame();
    if (other.X == before) held = frame;
  }
  EXPECT_EQ(board.Bombs[0].CloseFrame, held) << c.Name;
  EXPECT_EQ(bot::HoldFrame(board.Bombs[0], 1), bot::kForever) << "never its owner's";
  EXPECT_EQ(bot::HoldFrame(board.Bombs[0], 0), held);
}

INSTANTIATE_TEST_SUITE_P(Table, CloseFrameTable,
                         ::testing::Values(TCloseCase{"just_laid", 0, 1500, false},
                                           TCloseCase{"halfway_off", 20, 1500, false},
                                           TCloseCase{"on_the_line", 42, 1500, false},
                                           TCloseCase{"fast_owner", 3, 5000, false},
                                           TCloseCase{"walking_down", 10, 2000, true}),
                         [](const auto& p) { return std::string(p.param.Name); });

// --- Caught by the other player's bomb ---

struct TPassCase {
  const char* Name;
  std::vector<std::string> Picture;
  // The computer's body this far from its start cell's corner.
  double Dx, Dy;
  int32_t RivalPower, RivalBombs;
  // The other player's keys frame by frame from the first: a bomb ('b'), a step away ('r'
  // right, 'l' left, 'u' up, 'd' down) or standing ('.'); the last one is held.
  std::string Rival;
};

TPlayerCommand KeyOf(char c) {
  switch (c) {
    case 'b':
      return TPlayerCommand::FromBits(16);
    case 'u':
      return TPlayerCommand::FromBits(1);
    case 'd':
      return TPlayerCommand::FromBits(2);
    case 'l':
      return TPlayerCommand::FromBits(4);
    case 'r':
      return TPlayerCommand::FromBits(8);
    default:
      return {};
  }
}

class CaughtByTheOtherPlayersBomb
    : public ::testing::TestWithParam<std::tuple<TPassCase, bot::TStrength>> {};

TEST_P(CaughtByTheOtherPlayersBomb, GetsOffBeforeItClosesAndOutOfItsFire) {
  const auto& [c, strength] = GetParam();
  TTestHub hub;
  BuildBoard(hub, c.Picture);
  hub.Frames(15);  // past the pause after the match's start
  TPlayerSprite& self = hub.P1();
  TPlayerSprite& rival = hub.P2();
  self.X += c.Dx;
  self.Y += c.Dy;
  rival.Power = c.RivalPower;
  rival.MaxBombs = c.RivalBombs;
  bot::TComputerPlayer computer(0, strength, 1);
  // The fuse, the fire and a chained bomb's.
  for (int32_t frame = 0; frame < 400 && !self.Defeated; ++frame) {
    const size_t k = std::min(size_t(frame), c.Rival.size() - 1);
    HoldCommand(hub, 1, KeyOf(c.Rival[k]));
    HoldCommand(hub, 0, computer.Decide(hub));
    hub.Frame();
  }
  EXPECT_GT(hub.FStats.Of(1).BombsLaid, 0) << "the other player laid its bomb";
  EXPECT_EQ(hub.FStats.Of(0).LostHeldOnBomb, 0);
  EXPECT_EQ(hub.FStats.Of(0).HitsTaken, 0);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

INSTANTIATE_TEST_SUITE_P(
    Boards, CaughtByTheOtherPlayersBomb,
    ::testing::Combine(
        ::testing::Values(
            // The computer's body reaches 22 pixels into the other player's cell.
            TPassCase{
                "corridor_owner_walks_away", {"..12....."}, 22, 0, 2, 1, "b" + Repeat('r', 200)},
            TPassCase{"corridor_owner_stands_still", {"..12....."}, 22, 0, 2, 1, "b."},
            TPassCase{"corridor_owner_walks_through",
                      {"..12....."},
                      22,
                      0,
                      1,
                      1,
                      "b" + Repeat('.', 20) + Repeat('r', 200)},
            // In a dead end it backs in, out of reach, rather than past the bomb.
            TPassCase{"dead_end",
                      {"#.#", "#.#", "#1#", "#2.", "#.."},
                      0,
                      22,
                      2,
                      1,
                      "b" + Repeat('r', 30) + "d"},
            TPassCase{"beside_a_box", {"B..12...."}, 22, 0, 1, 1, "b" + Repeat('r', 200)},
            // The only way out pushes a box ahead, and pushed one cell it closes the way down:
            // it has to be pushed on to the end of the row.
            TPassCase{"pushed_box_closing_the_way",
                      {"..P12..", "#.", "#."},
                      22,
                      0,
                      2,
                      1,
                      "b" + Repeat('r', 200)},
            // The second bomb, a cell on, goes off with the first.
            TPassCase{"two_bombs_chained",
                      {"...12......"},
                      22,
                      0,
                      1,
                      2,
                      "b" + Repeat('r', 27) + "b" + Repeat('r', 200)}),
        ::testing::Values(bot::TStrength::Easy, bot::TStrength::Normal, bot::TStrength::Hard)),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).Name) + "_" +
             std::string(bot::StrengthRow(std::get<1>(p.param)).Name);
    });

// --- Never onto one that may close ---

// The other player lays a bomb in the corridor between them and stays beside it: the bomb lets
// players over it while its owner is near, but the computer's way toward it never runs over it.
TEST(OpenBomb, IsNeverWalkedOnto) {
  for (bot::TStrength strength : {bot::TStrength::Normal, bot::TStrength::Hard}) {
    TTestHub hub;
    BuildBoard(hub, {"1.....2.", "######.."});
    hub.Frames(15);
    TPlayerSprite& self = hub.P1();
    TPlayerSprite& rival = hub.P2();
    rival.Power = 1;
    rival.X -= 40;  // the bomb lies on (5, 0); the owner steps back onto (6, 0) and waits
    HoldCommand(hub, 1, KeyOf('b'));
    hub.Frame();
    HoldCommand(hub, 1, KeyOf('r'));
    hub.Frames(20);
    HoldCommand(hub, 1, {});
    ASSERT_EQ(hub.FStats.Of(1).BombsLaid, 1);
    bot::TComputerPlayer computer(0, strength, 1);
    for (int32_t frame = 0; frame < 300; ++frame) {
      HoldCommand(hub, 0, computer.Decide(hub));
      hub.Frame();
      // Until the other player's bomb goes off, 251 frames after it was laid.
      if (frame < 251 - 21) {
        EXPECT_LE(TruncToPixel(self.X) + bot::kPlayerBoxPx, CellX(5)) << frame;
      }
    }
    EXPECT_EQ(hub.FStats.Of(0).HitsTaken, 0);
  }
}

}  // namespace
}  // namespace bb::test
