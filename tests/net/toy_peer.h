#pragma once
// One side of a networked toy match, driven step by step with a clock the caller gives: a
// TNetPeer with the toy game and a scripted player. Run two of them over memory links on a
// virtual clock (the same every time) or over ENet on the real one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/net_peer.h"
#include "tests/net/toy_game.h"

namespace bb::test {

struct TToyPeerResult {
  std::string Error;  // empty when the match finished
  TToyState Final;
  uint64_t FinalSum = 0;
  std::vector<uint8_t> Player1, Player2;  // the commands of the match
  net::TRollbackStats Rollback;
  net::TNetStats Net;
  net::INetLink::TCounters Link;
  uint32_t RoundTripMs = 0;
  int64_t Frames = 0;
  uint32_t PlayMs = 0;  // from the first frame to the last
  std::vector<std::string> Warnings;
};

class TToyPeer {
 public:
  static constexpr uint64_t kGameSeed = 0x5EED;

  // endFoundInPlay: the end is not agreed before the match but found once a frame has
  // confirmed tick endTick - 1, as a result is.
  TToyPeer(std::unique_ptr<net::INetLink> link, bool hosting, int64_t endTick, int inputDelay = 2,
           uint64_t gameSeed = kGameSeed, bool endFoundInPlay = false);
  // Does what is due at nowMs. True once the peer is done (finished or failed, link closed).
  bool Step(uint32_t nowMs);
  net::TNetPeer& Peer() { return peer_; }
  TToyPeerResult Result() const;
  // The seed of this side's scripted player.
  uint64_t ScriptSeed() const { return hosting_ ? 11 : 22; }

 private:
  bool hosting_;
  int64_t endTick_;
  int inputDelay_;
  bool endFoundInPlay_;
  TToyGame game_;
  std::vector<std::string> warnings_;
  net::TNetPeer peer_;
  uint32_t firstFrameMs_ = 0, lastFrameMs_ = 0;
  bool closing_ = false, done_ = false;
  int64_t frames_ = 0;
  std::string error_;
};

}  // namespace bb::test
