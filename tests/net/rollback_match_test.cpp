// Whole networked matches of the toy game between two sessions in one process, over memory
// links with each bad network in turn: both sides must end in the same state, the state an
// offline run of the recorded commands reaches.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/net/network_conditions.h"

namespace bb::test {
namespace {

constexpr int64_t kEndTick = 600;

class MemoryMatch : public testing::TestWithParam<TNetCondition> {};

TEST_P(MemoryMatch, BothSidesEndInTheStateOfTheOfflineReplay) {
  const TNetRun run = RunMemoryMatch(GetParam(), kEndTick);
  ASSERT_EQ(run.Host.Error, "");
  ASSERT_EQ(run.Join.Error, "");
  EXPECT_EQ(run.Host.Final.Tick, kEndTick);
  EXPECT_EQ(run.Host.Final, run.Join.Final);
  EXPECT_EQ(run.Host.Player1, run.Join.Player1);
  EXPECT_EQ(run.Host.Player2, run.Join.Player2);
  EXPECT_EQ(PlayOffline(TToyPeer::kGameSeed, run.Host.Player1, run.Host.Player2), run.Host.Final);
  // The scripts are what each side played, whatever the network did to the timing.
  for (int64_t t = 2; t < kEndTick; ++t) {
    ASSERT_EQ(run.Host.Player1[size_t(t)], ScriptedCommand(11, t)) << "tick " << t;
    ASSERT_EQ(run.Host.Player2[size_t(t)], ScriptedCommand(22, t)) << "tick " << t;
  }
  EXPECT_LE(run.Host.Rollback.MaxDepth, net::kMaxPrediction);
  EXPECT_LE(run.Join.Rollback.MaxDepth, net::kMaxPrediction);
  std::printf("%s\n", DescribeRun(GetParam().Name, run).c_str());
}

TEST_P(MemoryMatch, IsTheSameEveryTime) {
  const TNetRun a = RunMemoryMatch(GetParam(), 200);
  const TNetRun b = RunMemoryMatch(GetParam(), 200);
  EXPECT_EQ(a.Host.Rollback.Rollbacks, b.Host.Rollback.Rollbacks);
  EXPECT_EQ(a.Join.Rollback.StallFrames, b.Join.Rollback.StallFrames);
  EXPECT_EQ(a.Host.Link.BytesSent, b.Host.Link.BytesSent);
  EXPECT_EQ(a.Join.PlayMs, b.Join.PlayMs);
}

INSTANTIATE_TEST_SUITE_P(Conditions, MemoryMatch, testing::ValuesIn(kNetConditions),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace bb::test
