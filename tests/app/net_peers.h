#pragma once
// Headless peers of the real game in this one process, for the tests of networked matches: a
// host and its joiners over ENet on 127.0.0.1 on the real clock, or two over memory links on a
// virtual one, each with a level folder of its own, stepped until every one is done.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/headless_net_peer.h"
#include "tests/app/form_test_support.h"
#include "tests/net/net_condition_table.h"

namespace bb::test {

// Over ENet, the run gives up only when no peer has run a frame for this long: however loaded
// the machine, a match that goes on makes frames.
constexpr uint32_t kNetStallLimitMs = 60000;
// On the virtual clock: a bound far past any match of the tests.
constexpr uint32_t kVirtualLimitMs = 400000;

// One key set's half of a golden run's script: player one's keys (R F D G, A) or player two's
// (the arrows, slash). A side that plays one seat reads either set.
std::vector<TKeyEvent> HalfScript(bool playerOne);

// The machines of one match: their level folders, then their peers (the host first, the
// joiners in the order they join).
class TNetPeers {
 public:
  explicit TNetPeers(int machines);

  const std::filesystem::path& Maps(int side) const { return maps_[size_t(side)]->Path(); }
  // A side's setup: Cross, seed 7, named "side A" (the host), "side B", ..., playing the half
  // script of player one (even sides) or two; UserMapDir its own folder.
  THeadlessNetSetup Setup(int side) const;

  // setups[0] hosts and the others join, over ENet on 127.0.0.1: the host's packets suffer
  // condition.Host, each joiner's condition.Join (with a generator of its own). With more than
  // two machines the joiners reach each other too; each is welcomed before the next connects.
  void StartOverEnet(std::vector<THeadlessNetSetup> setups, const TNetCondition& condition);
  // A host and one joiner over memory links.
  void StartInMemory(THeadlessNetSetup host, THeadlessNetSetup join,
                     const TNetCondition& condition);

  // Steps every peer once at nowMs; true when all are done.
  bool Step(uint32_t nowMs);
  // Frames run by every peer so far (progress).
  int64_t Frames() const;

  THeadlessNetPeer& Peer(int side) { return *peers_[size_t(side)]; }
  const THeadlessNetPeer& Peer(int side) const { return *peers_[size_t(side)]; }
  THeadlessNetPeer& Host() { return Peer(0); }
  int Machines() const { return int(maps_.size()); }
  // Lets a peer go (its program ends).
  void Drop(int side) { peers_[size_t(side)].reset(); }

 private:
  std::vector<std::unique_ptr<TTempDir>> maps_;
  std::vector<std::unique_ptr<THeadlessNetPeer>> peers_;
};

// The milliseconds since the first call in this process: the clock of ENet runs.
uint32_t RealClockMs();

// Steps every match over ENet on the real clock, a wait of a millisecond between rounds, until
// every peer is done, or no frame has run for kNetStallLimitMs. each: called with the clock
// before every round.
void RunOverEnet(std::span<TNetPeers* const> matches,
                 const std::function<void(uint32_t nowMs)>& each = {});
inline void RunOverEnet(TNetPeers& match, const std::function<void(uint32_t nowMs)>& each = {}) {
  TNetPeers* const one = &match;
  RunOverEnet(std::span(&one, 1), each);
}
// Steps a match on a virtual clock from clockMs, a millisecond a round, until every peer is done
// or the clock reaches limitMs. Returns the clock reached.
uint32_t RunInMemory(TNetPeers& match, uint32_t limitMs = kVirtualLimitMs, uint32_t clockMs = 0,
                     const std::function<void(uint32_t nowMs)>& each = {});

}  // namespace bb::test
