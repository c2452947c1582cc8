// The same toy matches over real ENet on 127.0.0.1, each side in its own thread on the real
// clock, with the impairment inside the program: whatever the timing, both sides must end in
// the state of the offline replay. Bounded: a side that is not done in 30 s fails.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "net/enet_link.h"
#include "net/messages.h"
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

TEST(EnetMatch, AConnectionThatLosesFortyPercentOfItsDatagramsStillPlays) {
  // Every datagram either way, ENet's own included, is lost with 40 % chance before ENet reads
  // it: connecting, the handshake and a short match must all get through ENet's resends.
  constexpr int kMatches = 10;
  std::vector<std::unique_ptr<TToyPeer>> peers;
  for (int i = 0; i < kMatches; ++i) {
    net::TImpairment host, join;
    host.DropPercent = join.DropPercent = 40;
    host.Seed = uint64_t(2 * i + 1);
    join.Seed = uint64_t(2 * i + 2);
    auto hostLink = net::TEnetLink::Host("127.0.0.1", 0, host);
    const uint16_t port = hostLink->Port();
    peers.push_back(std::make_unique<TToyPeer>(std::move(hostLink), true, 60));
    peers.push_back(
        std::make_unique<TToyPeer>(net::TEnetLink::Join("127.0.0.1", port, join), false, 60));
  }
  std::vector<std::thread> threads;
  for (auto& peer : peers) threads.emplace_back([&peer] { Drive(*peer); });
  for (std::thread& thread : threads) thread.join();
  int played = 0;
  for (size_t i = 0; i < peers.size(); i += 2) {
    const TToyPeerResult host = peers[i]->Result(), join = peers[i + 1]->Result();
    EXPECT_EQ(host.Error, "") << "match " << i / 2 << ": " << testing::PrintToString(host.Warnings);
    EXPECT_EQ(join.Error, "") << "match " << i / 2 << ": " << testing::PrintToString(join.Warnings);
    if (host.Error.empty() && join.Error.empty() && host.Final == join.Final) ++played;
  }
  std::printf("%d of %d matches played at 40 %% loss\n", played, kMatches);
}

// The real clock in milliseconds since start.
struct TClock {
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  uint32_t operator()() const {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - Start)
                        .count());
  }
};

TEST(EnetLink, AHostTakesEveryJoinerAsACandidateAndTurnsAwayAllButTheOneChosen) {
  auto host = net::TEnetLink::Host("127.0.0.1", 0);
  auto first = net::TEnetLink::Join("127.0.0.1", host->Port());
  auto second = net::TEnetLink::Join("127.0.0.1", host->Port());
  const TClock clock;
  std::vector<net::INetLink*> candidates;
  for (uint32_t now = 0; now < 10000 && candidates.size() < 2; now = clock()) {
    host->Pump(now);
    first->Pump(now);
    second->Pump(now);
    while (net::INetLink* candidate = host->NextCandidate()) candidates.push_back(candidate);
    host->Wait(now, 2);
  }
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(host->State(), net::TLinkState::Connecting);
  // The first joiner is chosen, the other is turned away.
  const std::string firstName = "127.0.0.1:" + std::to_string(first->Port());
  ASSERT_TRUE(candidates[0]->PeerName() == firstName || candidates[1]->PeerName() == firstName);
  host->Choose(candidates[0]->PeerName() == firstName ? *candidates[0] : *candidates[1]);
  EXPECT_FALSE(host->TakesCandidates());
  for (uint32_t now = clock(), end = now + 10000;
       now < end && second->State() != net::TLinkState::Closed; now = clock()) {
    host->Pump(now);
    first->Pump(now);
    second->Pump(now);
    host->Wait(now, 2);
  }
  EXPECT_EQ(host->State(), net::TLinkState::Connected);
  EXPECT_EQ(first->State(), net::TLinkState::Connected);
  EXPECT_EQ(second->State(), net::TLinkState::Closed);
  EXPECT_NE(second->CloseReason().find("is already playing with another player"), std::string::npos)
      << second->CloseReason();
  // Packets go both ways on the one connection.
  const std::vector<uint8_t> hello = {1, 2, 3};
  first->Send(hello, true);
  host->Send(hello, true);
  bool hostHeard = false, firstHeard = false;
  for (uint32_t now = clock(), end = now + 5000; now < end && !(hostHeard && firstHeard);
       now = clock()) {
    first->Pump(now);
    host->Pump(now);
    hostHeard = hostHeard || host->Receive().has_value();
    firstHeard = firstHeard || first->Receive().has_value();
    host->Wait(now, 2);
  }
  EXPECT_TRUE(hostHeard);
  EXPECT_TRUE(firstHeard);
}

// An ENet connect request as a client sends it, from a plain UDP socket that will never answer
// the host's reply: a half-open connection.
std::vector<uint8_t> ConnectDatagram(uint32_t connectId) {
  std::vector<uint8_t> d;
  const auto u8 = [&](uint8_t v) { d.push_back(v); };
  const auto u16 = [&](uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); };
  const auto u32 = [&](uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); };
  u16(0x8FFF);  // no peer yet, with a sent time
  u16(0);
  u8(2 | 0x80);  // connect, to be acknowledged
  u8(0xFF);
  u16(1);
  u16(0);                     // the client's own peer id
  u8(0xFF), u8(0xFF);         // session ids
  u32(1392), u32(32768);      // mtu, window
  u32(2);                     // channels
  u32(0), u32(0);             // bandwidth
  u32(5000), u32(2), u32(2);  // throttle
  u32(connectId);
  u32(0x474E4242);  // the game's connect code
  return d;
}

struct THalfOpenKnocker {
  int Socket = -1;
  sockaddr_in To{};
  explicit THalfOpenKnocker(uint16_t port) {
    Socket = socket(AF_INET, SOCK_DGRAM, 0);
    To.sin_family = AF_INET;
    To.sin_port = htons(port);
    To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~THalfOpenKnocker() { close(Socket); }
  void Knock(uint32_t connectId) const {
    const std::vector<uint8_t> d = ConnectDatagram(connectId);
    sendto(Socket, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&To), sizeof To);
  }
};

TEST(EnetMatch, HalfOpenIdleAndStalledConnectionsLockNoJoinerOut) {
  for (const int halfOpen : {2, 200}) {
    SCOPED_TRACE(std::to_string(halfOpen) + " half-open connections");
    auto hostLink = net::TEnetLink::Host("127.0.0.1", 0);
    const uint16_t port = hostLink->Port();
    TToyPeer host(std::move(hostLink), true, 30);
    // Each knock from its own socket and port: connections that never complete ENet's
    // handshake, knocking again and again; and ENet joiners that never say a word.
    std::vector<std::unique_ptr<THalfOpenKnocker>> knockers;
    for (int i = 0; i < halfOpen; ++i) knockers.push_back(std::make_unique<THalfOpenKnocker>(port));
    std::vector<std::unique_ptr<net::TEnetLink>> idle;
    for (int i = 0; i < 12; ++i) idle.push_back(net::TEnetLink::Join("127.0.0.1", port));
    // Two of them greet as joiners of this game and then stall in the handshake.
    std::vector<bool> greeted(idle.size(), false);
    const auto pumpIdle = [&](uint32_t now) {
      for (size_t i = 0; i < idle.size(); ++i) {
        idle[i]->Pump(now);
        if (i < 2 && !greeted[i] && idle[i]->State() == net::TLinkState::Connected) {
          idle[i]->Send(
              net::EncodeMessage(net::THelloMessage{net::kProtocolVersion, "test", "Mallory"}),
              true);
          greeted[i] = true;
        }
      }
    };
    const TClock clock;
    for (uint32_t now = 0; now < 300; now = clock()) {
      for (size_t i = 0; i < knockers.size(); ++i) knockers[i]->Knock(uint32_t(1000 + i));
      pumpIdle(now);
      host.Step(now);
      host.Peer().Wait(now, 5);
    }
    TToyPeer join(net::TEnetLink::Join("127.0.0.1", port), false, 30);
    bool hostDone = false, joinDone = false;
    for (uint32_t now = clock(), end = now + 20000; now < end && !(hostDone && joinDone);
         now = clock()) {
      // The spoofed knocks go on while the real joiner comes in.
      if (now % 50 < 5)
        for (size_t i = 0; i < knockers.size(); ++i) knockers[i]->Knock(uint32_t(1000 + i));
      pumpIdle(now);
      hostDone = host.Step(now);
      joinDone = join.Step(now);
      host.Peer().Wait(now, 2);
    }
    // (Among 200 knockers the idle ones may have been pushed out before they could greet.)
    if (halfOpen == 2) {
      EXPECT_TRUE(greeted[0] && greeted[1]);
    }
    EXPECT_EQ(host.Result().Error, "");
    EXPECT_EQ(join.Result().Error, "");
    EXPECT_EQ(join.Result().Final.Tick, 30);
  }
}

TEST(EnetLink, APortInUseAndAnUnknownHostAreClearErrors) {
  auto host = net::TEnetLink::Host("127.0.0.1", 0);
  EXPECT_THROW(net::TEnetLink::Host("127.0.0.1", host->Port()), ENetError);
  EXPECT_THROW(net::TEnetLink::Host("not-an-address", 0), ENetError);
  EXPECT_THROW(net::TEnetLink::Join("no-such-host.invalid", 1), ENetError);
}

}  // namespace
}  // namespace bb::test
