// The same toy matches over real ENet on 127.0.0.1, each side in its own thread on the real
// clock, with the impairment inside the program: whatever the timing, both sides must end in
// the state of the offline replay. Bounded: a side that is not done in 30 s fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "net/enet_link.h"
#include "net/net_errors.h"
#include "tests/net/network_conditions.h"

namespace bb::test {
namespace {

constexpr int64_t kEndTick = 200;
constexpr uint32_t kLimitMs = 30000;

// Steps the peer at every packet and every frame until it is done or the limit passes.
void Drive(TToyPeer& peer) {
  const auto start = std::chrono::steady_clock::now();
  const auto now = [&] {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count());
  };
  for (uint32_t t = now(); t < kLimitMs; t = now()) {
    if (peer.Step(t)) return;
    peer.Peer().Wait(t, 5);
  }
}

TNetRun RunEnetMatch(const TNetCondition& condition) {
  auto hostLink = net::TEnetLink::Host("127.0.0.1", 0, condition.Host);
  const uint16_t port = hostLink->Port();
  auto joinLink = net::TEnetLink::Join("127.0.0.1", port, condition.Join);
  TToyPeer host(std::move(hostLink), true, kEndTick);
  TToyPeer join(std::move(joinLink), false, kEndTick);
  std::thread hostThread([&] { Drive(host); });
  Drive(join);
  hostThread.join();
  return {host.Result(), join.Result()};
}

class EnetMatch : public testing::TestWithParam<TNetCondition> {};

TEST_P(EnetMatch, BothSidesEndInTheStateOfTheOfflineReplay) {
  const TNetRun run = RunEnetMatch(GetParam());
  ASSERT_EQ(run.Host.Error, "");
  ASSERT_EQ(run.Join.Error, "");
  EXPECT_EQ(run.Host.Final.Tick, kEndTick);
  EXPECT_EQ(run.Host.Final, run.Join.Final);
  EXPECT_EQ(PlayOffline(TToyPeer::kGameSeed, run.Join.Player1, run.Join.Player2), run.Join.Final);
  EXPECT_EQ(run.Host.Player2[kEndTick - 1], ScriptedCommand(22, kEndTick - 1));
  std::printf("%s\n", DescribeRun(GetParam().Name, run).c_str());
}

INSTANTIATE_TEST_SUITE_P(Conditions, EnetMatch, testing::ValuesIn(kNetConditions),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(EnetMatch, EveryMatchEndsOnItsResultOnBothSides) {
  // Fifty matches at once, the end found in play as a result is, no input delay so that the
  // side behind is often correcting when the other one is done.
  constexpr int kMatches = 50;
  constexpr int64_t kResultTick = 90;
  std::vector<std::unique_ptr<TToyPeer>> peers;
  for (int i = 0; i < kMatches; ++i) {
    auto hostLink = net::TEnetLink::Host("127.0.0.1", 0);
    const uint16_t port = hostLink->Port();
    peers.push_back(std::make_unique<TToyPeer>(std::move(hostLink), true, kResultTick, 0,
                                               TToyPeer::kGameSeed, true));
    peers.push_back(std::make_unique<TToyPeer>(net::TEnetLink::Join("127.0.0.1", port), false,
                                               kResultTick, 0, TToyPeer::kGameSeed, true));
  }
  std::vector<std::thread> threads;
  for (auto& peer : peers) threads.emplace_back([&peer] { Drive(*peer); });
  for (std::thread& thread : threads) thread.join();
  int ended = 0;
  for (size_t i = 0; i < peers.size(); i += 2) {
    const TToyPeerResult host = peers[i]->Result(), join = peers[i + 1]->Result();
    EXPECT_EQ(host.Error, "") << "match " << i / 2;
    EXPECT_EQ(join.Error, "") << "match " << i / 2;
    EXPECT_EQ(host.Final, join.Final) << "match " << i / 2;
    if (host.Error.empty() && join.Error.empty() && host.Final.Tick == kResultTick &&
        host.Final == join.Final)
      ++ended;
  }
  std::printf("%d of %d matches ended on their result on both sides\n", ended, kMatches);
  EXPECT_EQ(ended, kMatches);
}

TEST(EnetMatch, TheRoundTripIsTheWiresEvenWhenFramesReadThePackets) {
  // Each side looks at its link only at its frames, 16 ms apart, as the game's window does (it
  // sleeps in its event loop, not on the socket): on 127.0.0.1 the round trip is still about
  // nothing, not a frame or two.
  auto hostLink = net::TEnetLink::Host("127.0.0.1", 0);
  const uint16_t port = hostLink->Port();
  TToyPeer host(std::move(hostLink), true, 150);
  TToyPeer join(net::TEnetLink::Join("127.0.0.1", port), false, 150);
  const auto framed = [](TToyPeer& peer, int phaseMs) {
    const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(phaseMs);
    for (uint32_t frame = 0; frame < kLimitMs / net::kTickMs; ++frame) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(frame * net::kTickMs));
      if (peer.Step(frame * net::kTickMs)) return;
    }
  };
  std::thread hostThread([&] { framed(host, 0); });
  framed(join, 7);
  hostThread.join();
  const TToyPeerResult h = host.Result(), j = join.Result();
  ASSERT_EQ(h.Error, "");
  ASSERT_EQ(j.Error, "");
  std::printf("round trip read at frames: host %u ms, joiner %u ms\n", h.RoundTripMs,
              j.RoundTripMs);
  EXPECT_LE(h.RoundTripMs, 5u);
  EXPECT_LE(j.RoundTripMs, 5u);
}

TEST(EnetLink, AHostTakesOneJoinerAndTurnsAwayTheNext) {
  auto host = net::TEnetLink::Host("127.0.0.1", 0);
  auto first = net::TEnetLink::Join("127.0.0.1", host->Port());
  auto second = net::TEnetLink::Join("127.0.0.1", host->Port());
  const auto start = std::chrono::steady_clock::now();
  uint32_t now = 0;
  while (now < 10000 && second->State() != net::TLinkState::Closed) {
    now = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count());
    host->Pump(now);
    first->Pump(now);
    second->Pump(now);
    host->Wait(now, 2);
  }
  EXPECT_EQ(host->State(), net::TLinkState::Connected);
  EXPECT_EQ(first->State(), net::TLinkState::Connected);
  EXPECT_EQ(second->State(), net::TLinkState::Closed);
  // Packets go both ways on the one connection.
  const std::vector<uint8_t> hello = {1, 2, 3};
  first->Send(hello, true);
  for (int i = 0; i < 200 && !host->Receive(); ++i) {
    first->Pump(now);
    host->Wait(now, 5);
    host->Pump(now);
  }
  EXPECT_EQ(host->Counters().PacketsReceived, 1u);
}

TEST(EnetLink, APortInUseAndAnUnknownHostAreClearErrors) {
  auto host = net::TEnetLink::Host("127.0.0.1", 0);
  EXPECT_THROW(net::TEnetLink::Host("127.0.0.1", host->Port()), ENetError);
  EXPECT_THROW(net::TEnetLink::Host("not-an-address", 0), ENetError);
  EXPECT_THROW(net::TEnetLink::Join("no-such-host.invalid", 1), ENetError);
}

}  // namespace
}  // namespace bb::test
