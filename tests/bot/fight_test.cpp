// The computer finishes a fight: the other player caught where a bomb leaves it no way out is
// hit, by a bomb laid from where the computer stands or walks past, and the computer itself
// stays out of the fire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/computer_player.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

struct TTrapCase {
  const char* Name;
  std::vector<std::string> Picture;
  int32_t Power;
  // The other player's keys, repeated: it shuffles about where it is ('l' left, 'r' right, 'u'
  // up, 'd' down, '.' still).
  std::string Rival;
};

TPlayerCommand KeyOf(char c) {
  switch (c) {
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

class CatchesTheOtherPlayer
    : public ::testing::TestWithParam<std::tuple<TTrapCase, bot::TStrength>> {};

TEST_P(CatchesTheOtherPlayer, WhereABombLeavesItNoWayOut) {
  const auto& [c, strength] = GetParam();
  TTestHub hub;
  BuildBoard(hub, c.Picture);
  hub.Frames(15);  // past the pause after the match's start
  TPlayerSprite& self = hub.P1();
  TPlayerSprite& rival = hub.P2();
  self.Power = c.Power;
  rival.MaxBombs = 0;  // it only tries to get away
  bot::TComputerPlayer computer(0, strength, 1);
  for (int32_t frame = 0; frame < 600 && !self.Defeated; ++frame) {
    HoldCommand(hub, 1, KeyOf(c.Rival[size_t(frame / 8) % c.Rival.size()]));
    HoldCommand(hub, 0, computer.Decide(hub));
    hub.Frame();
  }
  EXPECT_GT(hub.FStats.Of(1).HitsTaken, 0) << "the other player was caught";
  EXPECT_EQ(hub.FStats.Of(0).HitsTaken, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, CatchesTheOtherPlayer,
    ::testing::Combine(
        ::testing::Values(
            // The other player shuffles in a dead end; the way out runs past the computer.
            TTrapCase{"dead_end_in_a_row", {"2.1......"}, 2, "rl"},
            // A dead end off a corridor: the mouth is the only cell that closes it.
            TTrapCase{"dead_end_off_a_corridor", {"#2#", "#.#", ".1....", "#.#", "#.#"}, 3, "du"},
            // Standing still at the end of a row.
            TTrapCase{"standing_at_the_end", {"2..1....."}, 3, "."}),
        ::testing::Values(bot::TStrength::Normal, bot::TStrength::Hard)),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).Name) + "_" +
             std::string(bot::StrengthRow(std::get<1>(p.param)).Name);
    });

}  // namespace
}  // namespace bb::test
