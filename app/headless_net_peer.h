#pragma once
// One side of a networked match of the real game, run headless: the handshake (the host offers
// its level, seed, start tick and seats; a joiner fetches the level when it lacks it and takes
// the seats it is given), then the match made and played by a match session of its own, through
// the network driver, with this side's keys from an input script and the computer's seats
// played alike on every side. It keeps the states of confirmed ticks and the match as a replay,
// so that what it played can be compared with the other sides and with the replay offline. The
// simulator's --net and the network tests use it, on any link and any clock.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/match_session.h"
#include "app/match_state.h"
#include "app/net_match.h"
#include "app/replay.h"
#include "app/simulation.h"
#include "platform/headless_backend.h"
#include "platform/input.h"

namespace bb {

struct THeadlessNetSetup {
  std::filesystem::path DataDir;
  // The player's level folder: where a level from the host is kept (none: it cannot be).
  std::filesystem::path UserMapDir;
  // This side's name.
  std::string Name;
  // The host's offer: the level, the seed and the tick count the match starts at.
  std::string Level;
  uint64_t Seed = 1;
  uint32_t ClockStart = 1000000;
  // The host's seats: who plays each (net::kHostOwner, a joiner by join order, or
  // net::kComputerOwner with its kind), and where seats past the second start (none: where
  // the level puts them).
  std::vector<uint8_t> Owners = {net::kHostOwner, 1};
  std::vector<std::string> Kinds = {"", ""};
  std::vector<TPoint> MoreStarts;
  // The host's rules (the joiners play the host's).
  TMatchRules Rules;
  TNetMatchOptions Match;
  // This side's keys, by the frames of this side: each seat it plays reads its own key set when
  // it plays two, either set when it plays one.
  std::vector<TKeyEvent> Script;
  // Keep the state of every K-th confirmed tick (0: only the last).
  int32_t StateEvery = 0;
};

class THeadlessNetPeer {
 public:
  // mesh: how a joiner reaches the other joiners of a match of more than two machines. Throws
  // ESimError when the host's level is not there, ENetError for seats that make no match.
  THeadlessNetPeer(std::unique_ptr<net::INetLink> link, bool hosting, THeadlessNetSetup setup,
                   net::TMeshAccess mesh = {});
  ~THeadlessNetPeer();

  // Does what is due at nowMs. True once the peer is done: the match finished or failed, and
  // the links closed.
  bool Step(uint32_t nowMs);
  // Sleeps until a packet may have come or the next frame is due (at most maxMs).
  void Wait(uint32_t nowMs, uint32_t maxMs) { Net().Peer().Wait(nowMs, maxMs); }
  // Leaves the match now (as a player who quits): the others are told, and this side is done.
  void Leave(uint32_t nowMs);

  // The states of confirmed ticks kept since the last call, in order; once the match is over,
  // the last one too.
  std::vector<TMatchState> TakeStates();
  // Why the match failed (empty when it finished).
  const std::string& Error() const { return error_; }
  // The state after the last confirmed tick (the match's end once finished).
  const std::optional<TMatchState>& LastState() const { return last_; }
  // The confirmed match as a replay (empty before the match starts).
  TReplay Recording() const;
  const TNetMatch& Net() const { return *net_; }
  TNetMatch& Net() { return *net_; }
  int64_t Frames() const { return frames_; }
  // From the first frame to the last.
  uint32_t PlayMs() const { return lastFrameMs_ - firstFrameMs_; }
  // The first kKeptWarnings warnings; WarningCount counts them all.
  static constexpr size_t kKeptWarnings = 50;
  const std::vector<std::string>& Warnings() const { return warnings_; }
  uint64_t WarningCount() const { return warningCount_; }

 private:
  void StartPlay(uint32_t nowMs);
  void ApplyScript();
  void KeepConfirmed();
  void Fail(const std::string& error, uint32_t nowMs);

  THeadlessNetSetup setup_;
  std::vector<std::string> warnings_;
  uint64_t warningCount_ = 0;
  THeadlessBackend backend_;
  TInput devices_;
  TPictureCollection images_;
  TBindings bindings_ = DefaultBindings();
  std::unique_ptr<TMatchSession> session_;
  // The driver; the session holds it.
  TNetMatch* net_ = nullptr;
  std::string level_;
  std::vector<std::string> names_;
  size_t scriptNext_ = 0;
  // The state after each recent tick, as it last ran.
  std::array<TMatchState, net::kStateSlots> ran_{};
  int64_t kept_ = 0;
  std::optional<TMatchState> last_;
  std::vector<TMatchState> states_;
  int64_t frames_ = 0;
  uint32_t firstFrameMs_ = 0, lastFrameMs_ = 0;
  bool closing_ = false, done_ = false;
  std::string error_;
};

// One line of figures: frames, stalls, rollbacks and their deepest, round trip, bytes sent a
// second of play, packets dropped.
std::string DescribeNetPeer(const THeadlessNetPeer& peer);

// The last state of a replay of commands played offline by a match session of its own (every
// seat fed its column), as THeadlessNetPeer keeps the states of its ticks. Throws what making the
// match throws.
TMatchState PlayNetReplay(const std::filesystem::path& dataDir,
                          const std::filesystem::path& userMapDir, const TReplay& replay);

}  // namespace bb
