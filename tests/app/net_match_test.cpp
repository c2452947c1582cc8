// Networked matches of the real game between two headless peers in this one process: each side
// plays its own player from its half of a recorded input script, and whatever the network does,
// both must end in the same state as each other and as the offline replay of the match they
// recorded. Over ENet on 127.0.0.1 (real clock, each run bounded) and over memory links on a
// virtual clock (a whole match to its result in moments).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "app/headless_net_peer.h"
#include "net/enet_link.h"
#include "net/memory_link.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "tests/app/form_test_support.h"
#include "tests/net/net_condition_table.h"

namespace bb::test {
namespace {

constexpr uint32_t kEnetLimitMs = 60000;
constexpr uint32_t kVirtualLimitMs = 200000;

// One side's keys of a golden run's script: player one's or player two's default key set.
std::vector<TKeyEvent> SideScript(bool playerOne) {
  const std::set<uint16_t> one = {vk::Letter('R'), vk::Letter('F'), vk::Letter('D'),
                                  vk::Letter('G'), vk::Letter('A')};
  const std::set<uint16_t> two = {vk::Up, vk::Down, vk::Left, vk::Right, vk::Slash};
  const std::filesystem::path path =
      std::filesystem::path(BB_SOURCE_DIR) / "tests/golden/cross-result.input";
  const std::vector<uint8_t> bytes = files::ReadAll(path, size_t(16) << 20);
  std::vector<TKeyEvent> side;
  for (const TKeyEvent& event :
       ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        path.string()))
    if ((playerOne ? one : two).count(event.Key)) side.push_back(event);
  return side;
}

THeadlessNetSetup PeerSetup(bool hosting, const std::filesystem::path& userMapDir,
                            int64_t maxTicks) {
  THeadlessNetSetup setup;
  setup.DataDir = BuiltDataDir();
  setup.UserMapDir = userMapDir;
  setup.Name = hosting ? "甲" : "乙";
  setup.Level = "Cross";
  setup.Seed = 7;
  setup.Match.MaxTicks = maxTicks;
  setup.Script = SideScript(hosting);
  return setup;
}

struct TPeers {
  TTempDir hostMaps, joinMaps;
  std::unique_ptr<THeadlessNetPeer> host, join;
};

// Steps both peers until both are done or limitMs passes on the clock.
template <class Clock, class Wait>
void RunBoth(TPeers& peers, uint32_t limitMs, Clock now, Wait wait) {
  bool hostDone = false, joinDone = false;
  for (uint32_t t = now(); t < limitMs && !(hostDone && joinDone); t = now()) {
    hostDone = peers.host->Step(t);
    joinDone = peers.join->Step(t);
    wait(t);
  }
}

void RunOverEnet(TPeers& peers, const TNetCondition& condition, int64_t maxTicks) {
  auto hostLink = net::TEnetLink::Host("127.0.0.1", 0, condition.Host);
  const uint16_t port = hostLink->Port();
  peers.host = std::make_unique<THeadlessNetPeer>(std::move(hostLink), true,
                                                  PeerSetup(true, peers.hostMaps.Path(), maxTicks));
  peers.join =
      std::make_unique<THeadlessNetPeer>(net::TEnetLink::Join("127.0.0.1", port, condition.Join),
                                         false, PeerSetup(false, peers.joinMaps.Path(), maxTicks));
  const auto start = std::chrono::steady_clock::now();
  RunBoth(
      peers, kEnetLimitMs,
      [&] {
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
      },
      [&](uint32_t t) { peers.host->Wait(t, 1); });
}

// Over memory links on a virtual clock, a step every millisecond.
void RunInMemory(TPeers& peers, const TNetCondition& condition, int64_t maxTicks,
                 uint32_t limitMs = kVirtualLimitMs) {
  auto [hostLink, joinLink] = net::MakeMemoryLinks(condition.Host, condition.Join);
  peers.host = std::make_unique<THeadlessNetPeer>(std::move(hostLink), true,
                                                  PeerSetup(true, peers.hostMaps.Path(), maxTicks));
  peers.join = std::make_unique<THeadlessNetPeer>(
      std::move(joinLink), false, PeerSetup(false, peers.joinMaps.Path(), maxTicks));
  uint32_t clock = 0;
  RunBoth(
      peers, limitMs, [&] { return clock; }, [&](uint32_t) { ++clock; });
}

// The last state of the match the replay keeps, played offline.
TMatchState PlayOffline(const TReplay& replay, const std::filesystem::path& userMapDir) {
  TSimulation sim(BuiltDataDir(), ParseReplay(FormatReplay(replay), "net.replay"), userMapDir);
  while (sim.PlayFrame()) {
  }
  return sim.State();
}

void ExpectOneMatch(TPeers& peers, int64_t ticks) {
  ASSERT_EQ(peers.host->Error(), "");
  ASSERT_EQ(peers.join->Error(), "");
  ASSERT_TRUE(peers.host->LastState());
  ASSERT_TRUE(peers.join->LastState());
  EXPECT_EQ(peers.host->Net().ConfirmedTicks(), ticks);
  EXPECT_EQ(*peers.host->LastState(), *peers.join->LastState());
  const TReplay replay = peers.join->Recording();
  EXPECT_EQ(peers.host->Recording(), replay);
  EXPECT_EQ(PlayOffline(replay, peers.joinMaps.Path()), *peers.join->LastState());
}

class NetMatchOverEnet : public testing::TestWithParam<TNetCondition> {};

TEST_P(NetMatchOverEnet, BothSidesEndInTheStateOfTheOfflineReplay) {
  constexpr int64_t kTicks = 300;
  TPeers peers;
  RunOverEnet(peers, GetParam(), kTicks);
  ExpectOneMatch(peers, kTicks);
  std::printf("%-18s host: %s\n%-18s join: %s\n", GetParam().Name,
              DescribeNetPeer(*peers.host).c_str(), "", DescribeNetPeer(*peers.join).c_str());
}

INSTANTIATE_TEST_SUITE_P(Conditions, NetMatchOverEnet, testing::ValuesIn(kNetConditions),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(NetMatch, AWholeMatchEndsOnBothSidesAtTheTickOfTheResult) {
  for (const TNetCondition& condition : {kNetConditions[0], kNetConditions[3]}) {
    SCOPED_TRACE(condition.Name);
    TPeers peers;
    RunInMemory(peers, condition, 0);
    ASSERT_TRUE(peers.host->Net().Over());
    EXPECT_TRUE(peers.join->Net().Over());
    EXPECT_EQ(peers.host->LastState()->State, kStateResult);
    ExpectOneMatch(peers, peers.join->Net().ConfirmedTicks());
  }
}

TEST(NetMatch, ConfirmedStateLinesAreTheOfflineReplaysLines) {
  TPeers peers;
  auto [hostLink, joinLink] = net::MakeMemoryLinks(kNetConditions[1].Host, kNetConditions[1].Join);
  THeadlessNetSetup hostSetup = PeerSetup(true, peers.hostMaps.Path(), 200);
  hostSetup.StateEvery = 20;
  peers.host = std::make_unique<THeadlessNetPeer>(std::move(hostLink), true, hostSetup);
  peers.join = std::make_unique<THeadlessNetPeer>(std::move(joinLink), false,
                                                  PeerSetup(false, peers.joinMaps.Path(), 200));
  uint32_t clock = 0;
  std::vector<TMatchState> lines;
  for (; clock < kVirtualLimitMs && !(peers.host->Step(clock) & peers.join->Step(clock)); ++clock)
    for (TMatchState& state : peers.host->TakeStates()) lines.push_back(std::move(state));
  ASSERT_EQ(peers.host->Error(), "");
  ASSERT_EQ(lines.size(), 11u);  // every 20th tick of 200, then the last
  TSimulation sim(BuiltDataDir(), peers.host->Recording(), peers.hostMaps.Path());
  for (const TMatchState& line : lines) {
    while (sim.Frame() < line.Frame) ASSERT_TRUE(sim.PlayFrame());
    EXPECT_EQ(sim.State(), line) << "frame " << line.Frame;
  }
}

TEST(NetMatch, AFloodOfBadPacketsIsCountedNotKeptAndThePlayGoesOn) {
  // A million packets that are no message, beside the joiner's real ones: the host drops and
  // counts them, keeps a few words about them, and the match ends as it would have.
  constexpr uint64_t kFlood = 1000000;
  TPeers peers;
  auto [hostLink, joinLink] = net::MakeMemoryLinks();
  net::TMemoryLink& joinWire = *joinLink;
  peers.host = std::make_unique<THeadlessNetPeer>(std::move(hostLink), true,
                                                  PeerSetup(true, peers.hostMaps.Path(), 200));
  peers.join = std::make_unique<THeadlessNetPeer>(std::move(joinLink), false,
                                                  PeerSetup(false, peers.joinMaps.Path(), 200));
  const std::vector<uint8_t> junk = {0x55, 0xAA, 0x55};
  uint64_t sent = 0;
  uint32_t clock = 0;
  RunBoth(
      peers, kVirtualLimitMs, [&] { return clock; },
      [&](uint32_t) {
        ++clock;
        if (!peers.join->Net().Started() || peers.join->Net().Finished()) return;
        for (int i = 0; i < 2000 && sent < kFlood; ++i, ++sent) joinWire.Send(junk, false);
      });
  ASSERT_EQ(sent, kFlood);
  ExpectOneMatch(peers, 200);
  EXPECT_EQ(peers.host->Net().Peer().Session().Stats().PacketsDropped, kFlood);
  EXPECT_LE(peers.host->Warnings().size(), net::kMaxDropWarnings);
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
  // or correcting when the other is done; the joiners get the level from their hosts.
  constexpr int kPairs = 6;
  TMapGrid grid{};
  for (auto& column : grid)
    for (TMapCell& cell : column) cell = {1, 2, 0, 0, 0};
  grid[0][0] = grid[1][0] = TMapCell{1, 0, 0, 0, 0};
  const std::vector<uint8_t> level = Deflate(SerializeMap(grid, {TPoint{0, 0}, TPoint{40, 0}}));
  std::vector<std::unique_ptr<TPeers>> pairs;
  for (int i = 0; i < kPairs; ++i) {
    auto peers = std::make_unique<TPeers>();
    files::WriteAll(peers->hostMaps.Path() / "Walled.map", level);
    THeadlessNetSetup host = PeerSetup(true, peers->hostMaps.Path(), 0);
    THeadlessNetSetup join = PeerSetup(false, peers->joinMaps.Path(), 0);
    host.Level = "Walled";
    host.Match.InputDelay = join.Match.InputDelay = 0;
    host.Script = BombingScript(true, uint32_t(2 * i + 1));
    join.Script = BombingScript(false, uint32_t(2 * i + 2));
    auto hostLink = net::TEnetLink::Host("127.0.0.1", 0);
    const uint16_t port = hostLink->Port();
    peers->host = std::make_unique<THeadlessNetPeer>(std::move(hostLink), true, host);
    peers->join =
        std::make_unique<THeadlessNetPeer>(net::TEnetLink::Join("127.0.0.1", port), false, join);
    pairs.push_back(std::move(peers));
  }
  const auto start = std::chrono::steady_clock::now();
  for (bool done = false; !done;) {
    const auto t = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
    if (t > kEnetLimitMs) break;
    done = true;
    for (auto& peers : pairs) {
      const bool hostDone = peers->host->Step(t), joinDone = peers->join->Step(t);
      done = done && hostDone && joinDone;
    }
    pairs.front()->host->Wait(t, 1);
  }
  int ended = 0;
  for (int i = 0; i < kPairs; ++i) {
    SCOPED_TRACE("match " + std::to_string(i));
    TPeers& peers = *pairs[size_t(i)];
    EXPECT_EQ(peers.host->Error(), "");
    EXPECT_EQ(peers.join->Error(), "");
    if (!peers.host->LastState() || !peers.join->LastState()) continue;
    EXPECT_EQ(peers.host->LastState()->State, kStateResult);
    EXPECT_EQ(*peers.host->LastState(), *peers.join->LastState());
    if (peers.host->Error().empty() && peers.join->Error().empty() &&
        peers.host->LastState()->State == kStateResult &&
        *peers.host->LastState() == *peers.join->LastState())
      ++ended;
  }
  std::printf("%d of %d matches over ENet ended on their result on both sides\n", ended, kPairs);
}

TEST(NetMatch, TheJoinerKeepsAHostsLevelItLacksAndPlaysIt) {
  TPeers peers;
  const std::vector<uint8_t> level =
      files::ReadAll(BuiltDataDir() / "Map" / "Cross.map", size_t(16) << 20);
  files::WriteAll(peers.hostMaps.Path() / "Home ground.map", level);
  auto [hostLink, joinLink] = net::MakeMemoryLinks();
  THeadlessNetSetup hostSetup = PeerSetup(true, peers.hostMaps.Path(), 100);
  hostSetup.Level = "Home ground";
  peers.host = std::make_unique<THeadlessNetPeer>(std::move(hostLink), true, hostSetup);
  peers.join = std::make_unique<THeadlessNetPeer>(std::move(joinLink), false,
                                                  PeerSetup(false, peers.joinMaps.Path(), 100));
  uint32_t clock = 0;
  RunBoth(
      peers, kVirtualLimitMs, [&] { return clock; }, [&](uint32_t) { ++clock; });
  ExpectOneMatch(peers, 100);
  EXPECT_EQ(files::ReadAll(peers.joinMaps.Path() / "Home ground.map", size_t(16) << 20), level);
  EXPECT_EQ(peers.join->Recording().Level, "Home ground");
}

TEST(NetMatch, ASideThatLeavesOrFallsSilentEndsTheOthersMatchWithAMessage) {
  {
    TPeers peers;
    RunInMemory(peers, kNetConditions[0], 0, 3000);
    ASSERT_TRUE(peers.join->Net().Started());
    // The host's program ends: its link goes with it.
    peers.host.reset();
    uint32_t clock = 3000;
    while (clock < 20000 && !peers.join->Step(clock)) ++clock;
    EXPECT_NE(peers.join->Error().find("ENetLeftError: the other player left the match"),
              std::string::npos)
        << peers.join->Error();
  }
  {
    // The host's input packets are all lost once play begins: the joiner hears nothing.
    TPeers peers;
    TNetCondition silent = kNetConditions[0];
    silent.Host.LossPercent = 100;
    RunInMemory(peers, silent, 0, 30000);
    EXPECT_NE(peers.join->Error().find(
                  "ENetLostError: the connection to the other side was lost: nothing heard from "
                  "it for 5 s"),
              std::string::npos)
        << peers.join->Error();
    EXPECT_NE(peers.host->Error(), "");
  }
}

}  // namespace
}  // namespace bb::test
