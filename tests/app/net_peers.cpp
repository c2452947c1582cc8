/*
 * Builds the machines of one networked match and drives them to its end. The constructor makes the
 * level folders, Setup points each side at its own, and StartOverEnet or StartInMemory then fills
 * peers_, host first. The two run loops call Step round after round until it reports every peer
 * done; over ENet the sum from Frames also tells a slow match from a stalled one.
 */
#include "tests/app/net_peers.h"

#include <gtest/gtest.h>

#include <set>

#include "net/enet_link.h"
#include "net/memory_link.h"
#include "platform/files.h"
#include "platform/keys.h"

namespace bb::test {

std::vector<TKeyEvent> HalfScript(bool playerOne) {
  const std::set<uint16_t> one = {vk::Letter('R'), vk::Letter('F'), vk::Letter('D'),
                                  vk::Letter('G'), vk::Letter('A')};
  const std::set<uint16_t> two = {vk::Up, vk::Down, vk::Left, vk::Right, vk::Slash};
  const std::filesystem::path path =
      std::filesystem::path(BB_SOURCE_DIR) / "tests/golden/cross-result.input";
  const std::vector<uint8_t> bytes = files::ReadAll(path, size_t(16) << 20);
  std::vector<TKeyEvent> side;
  // Each kept event is copied whole and in the script's order; keys in neither set fall out of
  // both halves.
  for (const TKeyEvent& event :
       ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        path.string()))
    if ((playerOne ? one : two).count(event.Key)) side.push_back(event);
  return side;
}

TNetPeers::TNetPeers(int machines) {
  for (int side = 0; side < machines; ++side) maps_.push_back(std::make_unique<TTempDir>());
}

THeadlessNetSetup TNetPeers::Setup(int side) const {
  THeadlessNetSetup setup;
  setup.DataDir = BuiltDataDir();
  setup.UserMapDir = Maps(side);
  setup.Name = std::string("side ") + char('A' + side);
  setup.Level = "Cross";
  setup.Seed = 7;
  setup.Script = HalfScript(side % 2 == 0);
  return setup;
}

namespace {

// The joiners' packets, to the host and to each other, suffer what the condition's joiner does;
// with more than one joiner each has a generator of its own.
net::TImpairment JoinImpairment(const TNetCondition& condition, int side, bool mesh) {
  net::TImpairment impairment = condition.Join;
  // Side 1 adds 101 to the condition's seed, side 2 adds 202. In a match of two the seed stays as
  // the table gives it.
  if (mesh) impairment.Seed += uint64_t(side) * 101;
  return impairment;
}

}  // namespace

void TNetPeers::StartOverEnet(std::vector<THeadlessNetSetup> setups,
                              const TNetCondition& condition) {
  auto hostLink = net::TEnetLink::Host("127.0.0.1", 0, condition.Host);
  // Port 0 above lets the system pick a free port, so the joiners must be told the real one. It is
  // read before the link is moved into its peer.
  const uint16_t port = hostLink->Port();
  peers_.push_back(std::make_unique<THeadlessNetPeer>(std::move(hostLink), true, setups[0]));
  const bool mesh = setups.size() > 2;
  for (size_t side = 1; side < setups.size(); ++side) {
    const net::TImpairment impairment = JoinImpairment(condition, int(side), mesh);
    net::TMeshAccess access;
    if (mesh) {
      auto listen = net::TEnetLink::Host("127.0.0.1", 0, impairment);
      access.ListenPort = listen->Port();
      access.Listen = std::move(listen);
      // The impairment is captured by value because the peer keeps this function after the loop's
      // variable is gone.
      access.Connect = [impairment](const std::string& address, uint16_t at) {
        return std::unique_ptr<net::INetLink>(net::TEnetLink::Join(address, at, impairment));
      };
    }
    peers_.push_back(
        std::make_unique<THeadlessNetPeer>(net::TEnetLink::Join("127.0.0.1", port, impairment),
                                           false, setups[side], std::move(access)));
    if (!mesh) continue;
    // Each joiner is welcomed before the next one connects: the join order is the order made
    // here. A handshake that fails ends its peer, which ends the wait too.
    for (;;) {
      const uint32_t t = RealClockMs();
      // Steps the host and all joiners made so far, so both ends of the handshake advance. The
      // newest joiner is then asked for its place, 0 until it is welcomed, and stepped once more
      // to learn whether it has ended.
      Step(t);
      if (peers_.back()->Net().Peer().JoinPlace() != 0 || peers_.back()->Step(t)) break;
      peers_.front()->Wait(t, 1);
    }
  }
}

void TNetPeers::StartInMemory(THeadlessNetSetup host, THeadlessNetSetup join,
                              const TNetCondition& condition) {
  auto [hostLink, joinLink] = net::MakeMemoryLinks(condition.Host, condition.Join);
  peers_.push_back(std::make_unique<THeadlessNetPeer>(std::move(hostLink), true, std::move(host)));
  peers_.push_back(std::make_unique<THeadlessNetPeer>(std::move(joinLink), false, std::move(join)));
}

bool TNetPeers::Step(uint32_t nowMs) {
  bool all = true;
  // The call stands left of && so that a peer is stepped even when an earlier one is not done.
  // Dropped peers are null and count as done.
  for (auto& peer : peers_)
    if (peer) all = peer->Step(nowMs) && all;
  return all;
}

int64_t TNetPeers::Frames() const {
  int64_t frames = 0;
  for (const auto& peer : peers_)
    if (peer) frames += peer->Frames();
  return frames;
}

uint32_t RealClockMs() {
  static const auto start = std::chrono::steady_clock::now();
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count());
}

void RunOverEnet(std::span<TNetPeers* const> matches,
                 const std::function<void(uint32_t nowMs)>& each) {
  // A count no sum of frames equals, so the first round always registers as progress.
  int64_t frames = -1;
  uint32_t progressMs = RealClockMs();
  for (uint32_t t = RealClockMs();; t = RealClockMs()) {
    if (each) each(t);
    bool done = true;
    int64_t now = 0;
    for (TNetPeers* match : matches) {
      done = match->Step(t) && done;
      now += match->Frames();
    }
    if (done) return;
    if (now != frames) {
      frames = now;
      progressMs = t;
    } else if (t - progressMs > kNetStallLimitMs) {
      // Records the failure without throwing, so the caller's later checks still run.
      ADD_FAILURE() << "no frame ran for " << kNetStallLimitMs / 1000 << " s";
      return;
    }
    // Only the first match's host waits, for all the matches, so that host must not have been
    // dropped.
    matches.front()->Host().Wait(t, 1);
  }
}

uint32_t RunInMemory(TNetPeers& match, uint32_t limitMs, uint32_t clockMs,
                     const std::function<void(uint32_t nowMs)>& each) {
  // On success the break skips the increment, so the result is the millisecond of the last round;
  // a result of limitMs means the match did not finish.
  for (; clockMs < limitMs; ++clockMs) {
    if (each) each(clockMs);
    if (match.Step(clockMs)) break;
  }
  return clockMs;
}

}  // namespace bb::test
