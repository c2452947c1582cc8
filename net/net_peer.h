#pragma once
// One side of a networked match from the first packet to the last: the handshake, then the
// session at its own frame pace, then closing with the last packets let out. The game is made by
// the caller once the match is agreed (it needs the level and the seed).
//
//   TNetPeer peer = TNetPeer::Join(link, ...);
//   while (!peer.Agreed(now)) wait;          // the agreement: level, seed, names
//   peer.Start(game, options, now);          // the host is player one
//   while (!peer.Session().Finished()) peer.Step(now, command);
//   peer.Close(now); while (!peer.Closed(now)) wait;
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/handshake.h"
#include "net/link.h"
#include "net/net_session.h"

namespace bb::net {

// A host's handshakes under way at once; a newer connection pushes out the oldest.
constexpr size_t kMaxCandidates = 8;
// How long a closing side waits for its last packets to leave (and a side that finished, for the
// other side to finish too).
constexpr uint32_t kCloseGraceMs = 2000;

class TNetPeer {
 public:
  static TNetPeer Host(std::unique_ptr<INetLink> link, TMatchOffer offer, TWarningSink warn = {});
  static TNetPeer Join(std::unique_ptr<INetLink> link, std::string name, std::string gameVersion,
                       TLevelLookup lookup, TWarningSink warn = {});

  bool Hosting() const { return hosting_; }
  // Runs the handshake; true once the match is agreed. Throws ENetError as THandshake does; a
  // host whose link takes candidates runs one handshake with each, turns away (with a warning)
  // each that fails, and agrees with the first one that is ready.
  bool Agreed(uint32_t nowMs);
  const TMatchAgreement& Agreement() const { return handshake_->Agreement(); }
  // Play begins now, on game as the agreement made it; this side plays player one when hosting.
  void Start(IRollbackGame& game, const TRollbackOptions& options, uint32_t nowMs);
  bool Started() const { return session_ != nullptr; }
  // Reads what arrived and, when the frame is due, runs it with command(tick): this side's
  // command for that tick. True when a frame ran. Throws as TNetSession does.
  bool Step(uint32_t nowMs, const std::function<uint8_t(int64_t tick)>& command);
  // When the next frame is due.
  uint32_t NextFrameMs() const { return nextFrameMs_; }
  TNetSession& Session() { return *session_; }
  const TNetSession& Session() const { return *session_; }
  INetLink& Link() { return *link_; }
  const INetLink& Link() const { return *link_; }
  // Sleeps until a packet may have come or the next frame is due (at most maxMs).
  void Wait(uint32_t nowMs, uint32_t maxMs);

  // Ends the connection after the packets still queued (also after an error), saying goodbye:
  // finished or leaving. A side that finished keeps the connection until the other side has
  // finished as well, so that nothing it still needs is cut off.
  void Close(uint32_t nowMs);
  // True once the link is closed or kCloseGraceMs have passed since Close.
  bool Closed(uint32_t nowMs);

 private:
  TNetPeer(std::unique_ptr<INetLink> link, bool hosting, TWarningSink warn);

  // A host's handshake with each connection that may be the joiner.
  struct TCandidate {
    INetLink* Link;
    THandshake Handshake;
  };
  bool ServiceCandidates(uint32_t nowMs);

  std::unique_ptr<INetLink> link_;
  bool hosting_;
  TWarningSink warn_;
  // The offer, for each candidate's handshake.
  TMatchOffer offer_;
  std::vector<std::unique_ptr<TCandidate>> candidates_;
  std::optional<THandshake> handshake_;
  std::unique_ptr<TNetSession> session_;
  uint32_t nextFrameMs_ = 0;
  std::optional<uint32_t> closeStartMs_;
  bool awaitingPeer_ = false;
};

}  // namespace bb::net
