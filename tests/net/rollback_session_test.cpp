// The rollback session on its own: prediction and its limit, corrections, checksums, the sync
// test, and what it refuses from the other side.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "net/net_errors.h"
#include "net/rollback.h"
#include "tests/net/toy_game.h"

namespace bb::net {
namespace {

using test::PlayOffline;
using test::ScriptedCommand;
using test::TToyGame;

constexpr uint64_t kToySeed = 7;

std::vector<uint8_t> Script(uint64_t seed, int64_t ticks) {
  std::vector<uint8_t> commands;
  for (int64_t t = 0; t < ticks; ++t) commands.push_back(ScriptedCommand(seed, t));
  return commands;
}

// Player one's side of a match, with player two's commands handed in by the test.
struct TSide {
  TToyGame game{kToySeed};
  TRollbackSession session;
  explicit TSide(TRollbackOptions options = {}) : session(game, 0, options) {}
  // Frames until the session stalls or ticks frames ran; the local command is the script's.
  int Run(int frames) {
    int advanced = 0;
    for (int i = 0; i < frames; ++i) {
      if (!session.AdvanceFrame(ScriptedCommand(1, session.Tick() + 2))) break;
      ++advanced;
    }
    return advanced;
  }
};

TEST(RollbackSession, PredictsAtMostTheWindowThenWaits) {
  TSide side;
  EXPECT_EQ(side.Run(20), kMaxPrediction);
  EXPECT_EQ(side.session.Tick(), kMaxPrediction);
  EXPECT_EQ(side.session.Stats().StallFrames, 1);
  EXPECT_EQ(side.session.ConfirmedTicks(), 0);
  // The local commands went out ahead by the input delay; the first two are empty.
  ASSERT_EQ(side.session.LocalCommands().size(), size_t(kMaxPrediction + 2));
  EXPECT_EQ(side.session.LocalCommands()[0], 0);
  EXPECT_EQ(side.session.LocalCommands()[1], 0);
  EXPECT_EQ(side.session.LocalCommands()[2], ScriptedCommand(1, 2));
}

TEST(RollbackSession, ALateCommandThatDiffersIsCorrectedToTheTrueState) {
  TSide side;
  side.Run(kMaxPrediction);
  // Player two did something else from tick 3 on: the prediction (nothing) was wrong there.
  const std::vector<uint8_t> remote = {0, 0, 0, 8, 8, 8, 8, 16};
  side.session.AddRemoteCommands(0, remote);
  side.Run(1);
  EXPECT_EQ(side.session.Stats().Rollbacks, 1);
  EXPECT_EQ(side.session.Stats().MaxDepth, kMaxPrediction - 3);
  const std::vector<uint8_t>& local = side.session.LocalCommands();
  // Tick 8 ran with the new prediction: the last command, repeated.
  const std::vector<uint8_t> remoteThen = {0, 0, 0, 8, 8, 8, 8, 16, 16};
  EXPECT_EQ(side.game.State(), PlayOffline(kToySeed, local, remoteThen));
  // Each tick was fresh once; the corrected ones ran again, told they were replays.
  EXPECT_EQ(side.game.FreshTicks(), 9);
  EXPECT_EQ(side.game.ReplayedTicks(), kMaxPrediction - 3);
}

TEST(RollbackSession, ARightPredictionCostsNothing) {
  TSide side;
  side.Run(4);
  side.session.AddRemoteCommands(0, std::vector<uint8_t>(4, 0));
  side.Run(1);
  EXPECT_EQ(side.session.Stats().Rollbacks, 0);
  EXPECT_EQ(side.session.ConfirmedTicks(), 4);
}

TEST(RollbackSession, RefusesCommandsThatSkipTicksOrRewriteThem) {
  TSide side;
  side.Run(3);
  side.session.AddRemoteCommands(0, std::vector<uint8_t>{1, 2});
  EXPECT_THROW(side.session.AddRemoteCommands(3, std::vector<uint8_t>{1}), ENetPacketError);
  EXPECT_THROW(side.session.AddRemoteCommands(0, std::vector<uint8_t>{1, 3, 4}), ENetPacketError);
  EXPECT_THROW(side.session.AddRemoteCommands(-1, std::vector<uint8_t>{1}), ENetPacketError);
  // Nothing of a refused packet stays; repeats of known commands are fine.
  EXPECT_EQ(side.session.RemoteCount(), 2);
  side.session.AddRemoteCommands(1, std::vector<uint8_t>{2, 3});
  EXPECT_EQ(side.session.RemoteCommands(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RollbackSession, AChecksumThatDiffersStopsTheMatch) {
  TSide side;
  side.Run(4);
  side.session.AddRemoteCommands(0, std::vector<uint8_t>(4, 0));
  side.Run(1);
  const TTickChecksum mine = *side.session.NewestConfirmedChecksum();
  EXPECT_EQ(mine.Tick, 3);
  side.session.AddRemoteChecksum(mine.Tick, mine.Sum);
  EXPECT_THROW(side.session.AddRemoteChecksum(2, mine.Sum), EDesyncError);
  // A sum for a tick not yet confirmed here is checked once it is.
  side.session.AddRemoteChecksum(5, 0xBAD);
  side.session.AddRemoteCommands(4, std::vector<uint8_t>(3, 0));
  try {
    side.Run(1);
    ADD_FAILURE() << "no desync found";
  } catch (const EDesyncError& error) {
    EXPECT_NE(std::string(error.what()).find("differ after tick 5"), std::string::npos)
        << error.what();
  }
}

TEST(RollbackSession, StopsAtTheEndTick) {
  TRollbackOptions options;
  options.EndTick = 5;
  TSide side(options);
  side.session.AddRemoteCommands(0, std::vector<uint8_t>(9, 1));
  EXPECT_EQ(side.Run(10), 5);
  EXPECT_TRUE(side.session.AtEnd());
  EXPECT_EQ(side.session.RemoteCount(), 5);
  EXPECT_EQ(side.session.LocalCommands().size(), 5u);
  EXPECT_EQ(side.session.Stats().StallFrames, 0);
}

TEST(RollbackSession, RefusesOptionsOutOfRange) {
  TToyGame game;
  EXPECT_THROW(TRollbackSession(game, 2, {}), ENetError);
  EXPECT_THROW(TRollbackSession(game, 0, {5, 8, 0}), ENetError);
  EXPECT_THROW(TRollbackSession(game, 0, {2, 9, 0}), ENetError);
  EXPECT_THROW(TRollbackSession(game, 0, {2, 0, 0}), ENetError);
  EXPECT_NO_THROW(TRollbackSession(game, 1, {0, 1, 0}));
}

TEST(SyncTest, ADeterministicGamePassesAtEveryDepth) {
  const std::vector<uint8_t> p1 = Script(3, 200), p2 = Script(4, 200);
  for (int k = 1; k < kStateSlots; ++k) {
    TToyGame game;
    TSyncTest test(game, k);
    for (size_t t = 0; t < p1.size(); ++t) {
      const std::array<uint8_t, 2> commands = {p1[t], p2[t]};
      ASSERT_NO_THROW(test.Tick(commands)) << "k " << k;
    }
    EXPECT_EQ(game.State(), PlayOffline(7, p1, p2)) << "k " << k;
  }
}

TEST(SyncTest, FindsStateTheGameForgetsToSave) {
  TToyGame game;
  game.ForgetfulCounter = true;
  TSyncTest test(game, 2);
  try {
    for (int t = 0; t < 50; ++t) test.Tick(std::array<uint8_t, 2>{1, 2});
    ADD_FAILURE() << "the forgotten counter went unnoticed";
  } catch (const EDesyncError& error) {
    EXPECT_NE(std::string(error.what()).find("after a 2-tick rollback"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(TSyncTest(game, 0), ENetError);
  EXPECT_THROW(TSyncTest(game, kStateSlots), ENetError);
}

}  // namespace
}  // namespace bb::net
