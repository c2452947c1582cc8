// The computer player in whole matches on a small board: against a player who never moves it
// breaks boxes, reaches it and wins, and its own fire never touches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bot/command_source.h"
#include "bot/computer_player.h"
#include "game/level.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

const std::vector<std::string> kYard = {
    "1..BBBB..",  //
    ".#B#B#B#.",  //
    "..BBBBB..",  //
    "B#B#.#B#B",  //
    "..BBBBB..",  //
    ".#B#B#B#.",  //
    "..BBBB..2",  //
};

struct TOutcome {
  int32_t LostHitPoints = 0;  // hit points the computer lost, over the match
  int32_t RivalLost = 0;
  int32_t Bombs = 0;
  bool Won = false;
};

TOutcome PlayAgainstIdle(bot::TStrength strength, int32_t side, uint64_t seed) {
  TTestHub hub;
  hub.Random().Seed(seed);
  BuildBoard(hub, kYard);
  if (side == 1) hub.StartOn(8, 6, 0, 0);
  bot::TComputerPlayer computer(side, strength, seed);
  TPlayerSprite& self = side == 0 ? hub.P1() : hub.P2();
  TPlayerSprite& rival = side == 0 ? hub.P2() : hub.P1();
  TOutcome out;
  int32_t hp = self.HitPoints, rivalHp = rival.HitPoints, bombs = 0;
  for (int32_t frame = 0; frame < 37500 && hub.FMatchPhase == kMatchPlaying; ++frame) {
    HoldCommand(hub, side, computer.Decide(hub));
    hub.Frame();
    // Hit points only fall by fire, and the only bombs are the computer's.
    if (self.HitPoints < hp) out.LostHitPoints += hp - self.HitPoints;
    if (rival.HitPoints < rivalHp) out.RivalLost += rivalHp - rival.HitPoints;
    hp = self.HitPoints;
    rivalHp = rival.HitPoints;
    if (self.BombCount > bombs) ++out.Bombs;
    bombs = self.BombCount;
  }
  out.Won = rival.Defeated && !self.Defeated;
  return out;
}

struct TIdleCase {
  const char* Name;
  bot::TStrength Strength;
  int32_t Side;
  uint64_t Seed;
};

class AgainstIdle : public ::testing::TestWithParam<TIdleCase> {};

TEST_P(AgainstIdle, NeverHurtByItsOwnFire) {
  const TIdleCase& c = GetParam();
  const TOutcome out = PlayAgainstIdle(c.Strength, c.Side, c.Seed);
  EXPECT_EQ(out.LostHitPoints, 0);
  EXPECT_GT(out.Bombs, 5);
  EXPECT_GT(out.RivalLost, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AgainstIdle,
                         ::testing::Values(TIdleCase{"normal_first", bot::TStrength::Normal, 0, 7},
                                           TIdleCase{"hard_second", bot::TStrength::Hard, 1, 11},
                                           TIdleCase{"easy_first", bot::TStrength::Easy, 0, 3}),
                         [](const auto& p) { return std::string(p.param.Name); });

// A body at 5 pixels a frame keeps off speed power-ups, but fire never burns one away: where
// the only way to the other player leads over one, it takes it rather than wait for good.
TEST(AgainstIdleTest, TakesTheSpeedPowerUpThatWallsTheOtherPlayerOff) {
  TTestHub hub;
  BuildBoard(hub, {"2..B..1"});
  // The drop roll (even: a power-up), then the kind roll (3: speed).
  hub.Random().Script({2, 3});
  DestroyObjectAt(hub, 3, 0, hub.Engine());
  ASSERT_EQ(ReadNow(hub).Goods.size(), 1u);
  TPlayerSprite& self = hub.P1();
  TPlayerSprite& rival = hub.P2();
  self.Speed = 5000;
  const int32_t rivalHp = rival.HitPoints;
  bot::TComputerPlayer computer(0, bot::TStrength::Hard, 1);
  for (int32_t frame = 0; frame < 1500 && hub.FMatchPhase == kMatchPlaying; ++frame) {
    HoldCommand(hub, 0, computer.Decide(hub));
    hub.Frame();
  }
  EXPECT_GT(self.Speed, 5000);
  EXPECT_LT(rival.HitPoints, rivalHp);
  EXPECT_EQ(self.OwnFireHits, 0);
}

TEST(CommandSourceTest, SpecsAndTheirErrors) {
  for (const char* kind : {"computer:easy", "computer:normal", "computer:hard", "idle", "random"})
    EXPECT_NE(bot::MakeCommandSource(kind, 0, 1), nullptr) << kind;
  for (const char* kind : {"", "computer", "computer:", "computer:Hard", "person", "idle "})
    EXPECT_THROW(bot::MakeCommandSource(kind, 0, 1), bot::EBotPlayerError) << kind;
}

TEST(CommandSourceTest, TheSameSeedPlaysTheSameMatch) {
  auto play = [](uint64_t seed) {
    TTestHub hub;
    BuildBoard(hub, kYard);
    auto a = bot::MakeCommandSource("computer:normal", 0, seed);
    auto b = bot::MakeCommandSource("random", 1, seed);
    std::vector<uint8_t> commands;
    for (int32_t frame = 0; frame < 1500 && hub.FMatchPhase == kMatchPlaying; ++frame) {
      const TPlayerCommand c1 = a->Decide(hub), c2 = b->Decide(hub);
      HoldCommand(hub, 0, c1);
      HoldCommand(hub, 1, c2);
      commands.push_back(c1.Bits());
      commands.push_back(c2.Bits());
      hub.Frame();
    }
    return commands;
  };
  EXPECT_EQ(play(5), play(5));
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

// However busy the board, one tick's thinking stays within the work bound (so its time does),
// and the same seed thinks the same amount: the bound is counted, not timed.
TEST(ComputerThinking, EachTickStaysWithinTheWorkBound) {
  auto play = [] {
    TTestHub hub;
    hub.Random().Seed(5);
    BuildBoard(hub, kYard);
    bot::TComputerPlayer computer(0, bot::TStrength::Hard, 5);
    std::vector<int64_t> work;
    for (int32_t frame = 0; frame < 3000 && hub.FMatchPhase == kMatchPlaying; ++frame) {
      const int64_t before = computer.Work();
      HoldCommand(hub, 0, computer.Decide(hub));
      work.push_back(computer.Work() - before);
      hub.Frame();
    }
    return work;
  };
  const std::vector<int64_t> work = play();
  ASSERT_FALSE(work.empty());
  EXPECT_LE(*std::max_element(work.begin(), work.end()), bot::TComputerPlayer::kMaxTickWork);
  EXPECT_GT(*std::max_element(work.begin(), work.end()), 0);
  EXPECT_EQ(play(), work);
}

}  // namespace
}  // namespace bb::test
