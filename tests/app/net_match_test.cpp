// Networked matches of the real game between two headless peers in this one process: each side
// plays its own player from its half of a recorded input script, and whatever the network does,
// both must end in the same state as each other and as the offline replay of the match they
// recorded. Over ENet on 127.0.0.1 (real clock, a run given up only when it stops making
// progress) and over memory links on a virtual clock (a whole match to its result in moments).
#include <gtest/gtest.h>

#include <cstdio>

#include "app/headless_net_peer.h"
#include "app/match_rounds.h"
#include "app/version.h"
#include "game/match_rules.h"
#include "net/memory_link.h"
#include "net/net_errors.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "tests/app/form_test_support.h"
#include "tests/app/net_peers.h"
#include "tests/net/net_condition_table.h"

namespace bb::test {
namespace {

// A side of the two: player one's half of the script on the host, player two's on the joiner.
THeadlessNetSetup PeerSetup(const TNetPeers& peers, bool hosting, int64_t maxTicks) {
  THeadlessNetSetup setup = peers.Setup(hosting ? 0 : 1);
  setup.Name = hosting ? "甲" : "乙";
  setup.Match.MaxTicks = maxTicks;
  return setup;
}

void RunOverEnet(TNetPeers& peers, const TNetCondition& condition, int64_t maxTicks) {
  peers.StartOverEnet({PeerSetup(peers, true, maxTicks), PeerSetup(peers, false, maxTicks)},
                      condition);
  test::RunOverEnet(peers);
}

// Over memory links on a virtual clock, a step every millisecond.
void RunInMemory(TNetPeers& peers, const TNetCondition& condition, int64_t maxTicks,
                 uint32_t limitMs = kVirtualLimitMs) {
  peers.StartInMemory(PeerSetup(peers, true, maxTicks), PeerSetup(peers, false, maxTicks),
                      condition);
  test::RunInMemory(peers, limitMs);
}

// The last state of the match the replay keeps, played offline.
TMatchState PlayOffline(const TReplay& replay, const std::filesystem::path& userMapDir) {
  // The replay goes through its text form first, so anything the file format lost would show as a
  // different end state. The map directory matters for a level that exists only there.
  TSimulation sim(BuiltDataDir(), ParseReplay(FormatReplay(replay), "net.replay"), userMapDir);
  while (sim.PlayFrame()) {
  }
  return sim.State();
}

void ExpectOneMatch(TNetPeers& peers, int64_t ticks) {
  THeadlessNetPeer& host = peers.Peer(0);
  THeadlessNetPeer& join = peers.Peer(1);
  ASSERT_EQ(host.Error(), "");
  ASSERT_EQ(join.Error(), "");
  ASSERT_TRUE(host.LastState());
  ASSERT_TRUE(join.LastState());
  EXPECT_EQ(host.Net().ConfirmedTicks(), ticks);
  EXPECT_EQ(*host.LastState(), *join.LastState());
  const TReplay replay = join.Recording();
  EXPECT_EQ(host.Recording(), replay);
  EXPECT_EQ(PlayOffline(replay, peers.Maps(1)), *join.LastState());
}

class NetMatchOverEnet : public testing::TestWithParam<TNetCondition> {};

TEST_P(NetMatchOverEnet, BothSidesEndInTheStateOfTheOfflineReplay) {
  constexpr int64_t kTicks = 300;
  TNetPeers peers(2);
  RunOverEnet(peers, GetParam(), kTicks);
  ExpectOneMatch(peers, kTicks);
  std::printf("%-18s host: %s\n%-18s join: %s\n", GetParam().Name,
              DescribeNetPeer(peers.Peer(0)).c_str(), "", DescribeNetPeer(peers.Peer(1)).c_str());
}

// The condition's Name becomes part of the test's name, so googletest needs it to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Conditions, NetMatchOverEnet, testing::ValuesIn(kNetConditions),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(NetMatch, AWholeMatchEndsOnBothSidesAtTheTickOfTheResult) {
  for (const TNetCondition& condition : {kNetConditions[0], kNetConditions[3]}) {
    SCOPED_TRACE(condition.Name);
    TNetPeers peers(2);
    RunInMemory(peers, condition, 0);
    ASSERT_TRUE(peers.Peer(0).Net().Over());
    EXPECT_TRUE(peers.Peer(1).Net().Over());
    EXPECT_EQ(peers.Peer(0).LastState()->State, kStateResult);
    ExpectOneMatch(peers, peers.Peer(1).Net().ConfirmedTicks());
  }
}

TEST(NetMatch, ConfirmedStateLinesAreTheOfflineReplaysLines) {
  TNetPeers peers(2);
  THeadlessNetSetup hostSetup = PeerSetup(peers, true, 200);
  hostSetup.StateEvery = 20;
  peers.StartInMemory(hostSetup, PeerSetup(peers, false, 200), kNetConditions[1]);
  std::vector<TMatchState> lines;
  RunInMemory(peers, kVirtualLimitMs, 0, [&](uint32_t) {
    for (TMatchState& state : peers.Host().TakeStates()) lines.push_back(std::move(state));
  });
  for (TMatchState& state : peers.Host().TakeStates()) lines.push_back(std::move(state));
  ASSERT_EQ(peers.Host().Error(), "");
  ASSERT_EQ(lines.size(), 11u);  // every 20th tick of 200, then the last
  TSimulation sim(BuiltDataDir(), peers.Host().Recording(), peers.Maps(0));
  for (const TMatchState& line : lines) {
    while (sim.Frame() < line.Frame) ASSERT_TRUE(sim.PlayFrame());
    EXPECT_EQ(sim.State(), line) << "frame " << line.Frame;
  }
}

TEST(NetMatch, AFloodOfBadPacketsIsCountedNotKeptAndThePlayGoesOn) {
  // A million packets that are no message, beside the joiner's real ones: the host drops and
  // counts them, keeps a few words about them, and the match ends as it would have.
  constexpr uint64_t kFlood = 1000000;
  TNetPeers peers(2);
  peers.StartInMemory(PeerSetup(peers, true, 200), PeerSetup(peers, false, 200), kNetConditions[0]);
  // The joiner's link, written to beside the joiner.
  net::INetLink& joinWire = peers.Peer(1).Net().Peer().Link();
  const std::vector<uint8_t> junk = {0x55, 0xAA, 0x55};
  uint64_t sent = 0;
  RunInMemory(peers, kVirtualLimitMs, 0, [&](uint32_t) {
    // As before a step: the flood goes out with the joiner's next pump.
    if (!peers.Peer(1).Net().Started() || peers.Peer(1).Net().Finished()) return;
    for (int i = 0; i < 2000 && sent < kFlood; ++i, ++sent) joinWire.Send(junk, false);
  });
  ASSERT_EQ(sent, kFlood);
  ExpectOneMatch(peers, 200);
  EXPECT_EQ(peers.Host().Net().Peer().Session().Stats().PacketsDropped, kFlood);
  EXPECT_LE(peers.Host().Warnings().size(), net::kMaxDropWarnings);
}

// One side's keys for a quick result: the bomb held from the start, the arrows (or R D F G)
// pressed and let go at random so that the other side's predictions often miss.
std::vector<TKeyEvent> BombingScript(bool playerOne, uint32_t seed) {
  const std::vector<uint16_t> moves =
      playerOne ? std::vector<uint16_t>{vk::Letter('R'), vk::Letter('F'), vk::Letter('D'),
                                        vk::Letter('G')}
                : std::vector<uint16_t>{vk::Up, vk::Down, vk::Left, vk::Right};
  std::vector<TKeyEvent> script = {{1, true, playerOne ? vk::Letter('A') : uint16_t(vk::Slash)}};
  std::vector<bool> down(moves.size(), false);
  for (int32_t frame = 2; frame < 3000; frame += 3) {
    seed = seed * 1103515245u + 12345u;
    const size_t key = (seed >> 16) % moves.size();
    down[key] = !down[key];
    script.push_back({frame, down[key], moves[key]});
  }
  return script;
}

TEST(NetMatch, WholeMatchesOverEnetEndOnTheirResultOnBothSides) {
  // Both players walled in side by side, bombing: a match ends on its result in about 900
  // ticks. Several at once over ENet, no input delay, so that one side is often a tick behind
  // or correcting when the other is done; the joiners get the level from their hosts. However
  // slowly a loaded machine runs them, they are played to their end.
  constexpr int kPairs = 6;
  TMapGrid grid{};
  for (auto& column : grid)
    for (TMapCell& cell : column) cell = {1, 2, 0, 0, 0};
  grid[0][0] = grid[1][0] = TMapCell{1, 0, 0, 0, 0};
  const std::vector<uint8_t> level = Deflate(SerializeMap(grid, {TPoint{0, 0}, TPoint{40, 0}}));
  std::vector<std::unique_ptr<TNetPeers>> pairs;
  std::vector<TNetPeers*> matches;
  for (int i = 0; i < kPairs; ++i) {
    auto peers = std::make_unique<TNetPeers>(2);
    files::WriteAll(peers->Maps(0) / "Walled.map", level);
    THeadlessNetSetup host = PeerSetup(*peers, true, 0);
    THeadlessNetSetup join = PeerSetup(*peers, false, 0);
    host.Level = "Walled";
    host.Match.InputDelay = join.Match.InputDelay = 0;
    host.Script = BombingScript(true, uint32_t(2 * i + 1));
    join.Script = BombingScript(false, uint32_t(2 * i + 2));
    peers->StartOverEnet({host, join}, kNetConditions[0]);
    matches.push_back(peers.get());
    pairs.push_back(std::move(peers));
  }
  RunOverEnet(matches);
  int ended = 0;
  for (int i = 0; i < kPairs; ++i) {
    SCOPED_TRACE("match " + std::to_string(i));
    THeadlessNetPeer& host = pairs[size_t(i)]->Peer(0);
    THeadlessNetPeer& join = pairs[size_t(i)]->Peer(1);
    EXPECT_EQ(host.Error(), "");
    EXPECT_EQ(join.Error(), "");
    if (!host.LastState() || !join.LastState()) continue;
    EXPECT_EQ(host.LastState()->State, kStateResult);
    EXPECT_EQ(*host.LastState(), *join.LastState());
    if (host.Error().empty() && join.Error().empty() && host.LastState()->State == kStateResult &&
        *host.LastState() == *join.LastState())
      ++ended;
  }
  std::printf("%d of %d matches over ENet ended on their result on both sides\n", ended, kPairs);
}

struct TRulesCase {
  const char* Name;
  bool OverEnet;
  TNetCondition Condition;
  const char* Rules;
};

constexpr const char* kSuddenDeathRules =
    "rounds=2,time=20,sudden_death=on,hp_cap=2,powerups=extended";

class NetMatchRules : public testing::TestWithParam<TRulesCase> {};

TEST_P(NetMatchRules, TheHostsRulesAndRoundsArePlayedAlikeOnBothSidesAndOffline) {
  // A best of three with a time limit (and sudden death) and a hit-point cap: two people and the
  // hard computer, which wins rounds. The joiner plays the host's rules, both sides change round
  // at the same tick (the end of each round waits for its confirmation, and corrections reach up
  // to it), and the match ends on its result as its replay plays offline.
  TNetPeers peers(2);
  THeadlessNetSetup host = PeerSetup(peers, true, 0);
  THeadlessNetSetup join = PeerSetup(peers, false, 0);
  host.Owners = {net::kHostOwner, 1, net::kComputerOwner};
  host.Kinds = {"", "", "computer:hard"};
  host.Rules = ParseMatchRules(GetParam().Rules);
  host.Match.InputDelay = join.Match.InputDelay = 1;
  if (GetParam().OverEnet) {
    peers.StartOverEnet({host, join}, GetParam().Condition);
    RunOverEnet(peers);
  } else {
    peers.StartInMemory(host, join, GetParam().Condition);
    RunInMemory(peers);
  }
  THeadlessNetPeer& hostPeer = peers.Peer(0);
  THeadlessNetPeer& joinPeer = peers.Peer(1);
  ASSERT_EQ(hostPeer.Error(), "");
  ASSERT_EQ(joinPeer.Error(), "");
  EXPECT_EQ(joinPeer.Net().Agreement().Rules, FormatMatchRules(host.Rules));
  ASSERT_TRUE(hostPeer.Net().Over());
  EXPECT_TRUE(joinPeer.Net().Over());
  const TMatchState& last = *hostPeer.LastState();
  EXPECT_EQ(last.State, kStateResult);
  ASSERT_TRUE(last.Rounds);
  // More than one round was played, and the match ended on a seat's second win or on the
  // rounds running out.
  EXPECT_GE(last.Rounds->Round, 2);
  const int32_t wins =
      *std::max_element(last.Rounds->RoundWins.begin(), last.Rounds->RoundWins.end());
  EXPECT_TRUE(wins == 2 || last.Rounds->Round == kMaxRoundsPerWin * 2) << last.Rounds->Round;
  EXPECT_EQ(*joinPeer.LastState(), last);
  const TReplay replay = joinPeer.Recording();
  EXPECT_EQ(hostPeer.Recording(), replay);
  EXPECT_EQ(replay.Rules, FormatMatchRules(host.Rules));
  EXPECT_EQ(PlayNetReplay(BuiltDataDir(), peers.Maps(1), replay), last);
  EXPECT_EQ(PlayOffline(replay, peers.Maps(1)), last);
  std::printf("%-24s host: %s\n%-24s join: %s\n", GetParam().Name,
              DescribeNetPeer(hostPeer).c_str(), "", DescribeNetPeer(joinPeer).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Links, NetMatchRules,
    testing::Values(TRulesCase{"memory_clean", false, kNetConditions[0], kSuddenDeathRules},
                    TRulesCase{"memory_loss20_reorder", false, kNetConditions[3],
                               kSuddenDeathRules},
                    TRulesCase{"memory_one_way_250", false, kNetConditions[4], kSuddenDeathRules},
                    TRulesCase{"enet_delay100_jitter20", true, kNetConditions[1],
                               "rounds=2,time=12,hp_cap=2,heal=off,equal_starts=on"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(NetMatch, RulesTheJoinerCannotReadAreRefusedOnBothSides) {
  // A host of another build may offer what this one does not know: the joiner says why, and
  // neither side plays.
  TNetPeers peers(2);
  auto [hostLink, joinLink] = net::MakeMemoryLinks();
  net::TMatchOffer offer;
  offer.HostName = "Ann";
  offer.GameVersion = kVersion;
  offer.LevelName = "Cross";
  offer.LevelBytes = files::ReadAll(BuiltDataDir() / "Map" / "Cross.map", size_t(16) << 20);
  offer.Rules = "rounds=3,lava=on";
  net::TNetPeer host = net::TNetPeer::Host(std::move(hostLink), offer);
  THeadlessNetPeer join(std::move(joinLink), false, PeerSetup(peers, false, 0));
  std::string hostError;
  for (uint32_t clock = 0; clock < 30000 && !join.Step(clock); ++clock) {
    try {
      if (hostError.empty()) host.Agreed(clock);
    } catch (const ENetError& error) {
      hostError = error.what();
    }
  }
  EXPECT_NE(join.Error().find("the host's rules make no match: Rule \"lava=on\""),
            std::string::npos)
      << join.Error();
  EXPECT_NE(hostError.find("the joiner cannot play your rules: Rule \"lava=on\""),
            std::string::npos)
      << hostError;
  EXPECT_FALSE(join.Net().Started());
}

TEST(NetMatch, TheJoinerKeepsAHostsLevelItLacksAndPlaysIt) {
  TNetPeers peers(2);
  const std::vector<uint8_t> level =
      files::ReadAll(BuiltDataDir() / "Map" / "Cross.map", size_t(16) << 20);
  files::WriteAll(peers.Maps(0) / "Home ground.map", level);
  THeadlessNetSetup hostSetup = PeerSetup(peers, true, 100);
  hostSetup.Level = "Home ground";
  peers.StartInMemory(hostSetup, PeerSetup(peers, false, 100), kNetConditions[0]);
  RunInMemory(peers);
  ExpectOneMatch(peers, 100);
  EXPECT_EQ(files::ReadAll(peers.Maps(1) / "Home ground.map", size_t(16) << 20), level);
  EXPECT_EQ(peers.Peer(1).Recording().Level, "Home ground");
}

TEST(NetMatch, ASideThatLeavesOrFallsSilentEndsTheOthersMatchWithAMessage) {
  {
    TNetPeers peers(2);
    peers.StartInMemory(PeerSetup(peers, true, 0), PeerSetup(peers, false, 0), kNetConditions[0]);
    uint32_t clock = RunInMemory(peers, 3000);
    ASSERT_TRUE(peers.Peer(1).Net().Started());
    // The host's program ends: its link goes with it.
    peers.Drop(0);
    while (clock < 20000 && !peers.Peer(1).Step(clock)) ++clock;
    EXPECT_NE(peers.Peer(1).Error().find("ENetLeftError: the other player left the match"),
              std::string::npos)
        << peers.Peer(1).Error();
  }
  {
    // The host's input packets are all lost once play begins: the joiner hears nothing.
    TNetPeers peers(2);
    TNetCondition silent = kNetConditions[0];
    silent.Host.LossPercent = 100;
    RunInMemory(peers, silent, 0, 30000);
    EXPECT_NE(peers.Peer(1).Error().find(
                  "ENetLostError: the connection to the other side was lost: nothing heard from "
                  "it for 5 s"),
              std::string::npos)
        << peers.Peer(1).Error();
    EXPECT_NE(peers.Peer(0).Error(), "");
  }
}

}  // namespace
}  // namespace bb::test
