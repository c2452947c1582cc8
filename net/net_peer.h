#pragma once
// One side of a networked match from the first packet to the last: the handshake, then the
// session at its own frame pace, then closing with the last packets let out. The game is made by
// the caller once the match is agreed (it needs the level and the seed).
//
//   TNetPeer peer = TNetPeer::Join(link, ...);
//   while (!peer.Agreed(now)) wait;          // the agreement: level, seed, names, seats
//   peer.Start(game, options, now);          // this side plays Agreement().LocalSeats()
//   while (!peer.Session().Finished()) peer.Step(now, command);
//   peer.Close(now); while (!peer.Closed(now)) wait;
//
// A match of more than two machines: the host takes joiners (in the order they greet) until
// every seat its plan leaves to joiners is taken, then sends each the roster; each joiner
// connects to every earlier joiner and takes the later ones' connections on its listening link,
// and once all say so the host starts the match. Every side then plays with every other.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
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

// How a joiner reaches the other joiners of a match of more than two machines.
struct TMeshAccess {
  // Where it takes the later joiners' connections (one that takes candidates), and its port.
  std::unique_ptr<INetLink> Listen;
  uint16_t ListenPort = 0;
  // Opens a connection to an earlier joiner at an IPv4 address and port. Throws ENetError.
  std::function<std::unique_ptr<INetLink>(const std::string& address, uint16_t port)> Connect;
};

class TNetPeer {
 public:
  // Throws ENetError for a seat plan CheckSeatPlan refuses, or one of more than two machines on
  // a link that takes no candidates. rules: whether a joiner can play the host's rules (see
  // THandshake::Join).
  static TNetPeer Host(std::unique_ptr<INetLink> link, TMatchOffer offer, TWarningSink warn = {});
  static TNetPeer Join(std::unique_ptr<INetLink> link, std::string name, std::string gameVersion,
                       TLevelLookup lookup, TWarningSink warn = {}, TMeshAccess mesh = {},
                       TRulesCheck rules = {});
  TNetPeer(TNetPeer&&) noexcept;

  ~TNetPeer();

  bool Hosting() const { return hosting_; }
  // Runs the handshake; true once the match is agreed. Throws ENetError as THandshake does; a
  // host whose link takes candidates runs one handshake with each, turns away (with a warning)
  // each that fails, and agrees once every joiner's seat is taken.
  bool Agreed(uint32_t nowMs);
  const TMatchAgreement& Agreement() const { return agreement_; }
  // A joiner's place in the join order once the host has welcomed it (0 before; the host: 0).
  uint8_t JoinPlace() const { return hosting_ ? 0 : handshake_->Agreement().JoinIndex; }
  // Play begins now, on game as the agreement made it; this side plays its agreed seats.
  void Start(IRollbackGame& game, const TRollbackOptions& options, uint32_t nowMs);
  bool Started() const { return session_ != nullptr; }
  // Reads what arrived and, when the frame is due, runs it with command(tick): this side's
  // command for that tick. True when a frame ran. Throws as TNetSession does.
  bool Step(uint32_t nowMs, const std::function<uint8_t(int64_t tick)>& command);
  // The same with a command per local seat (in seat order) written into commands.
  bool StepSeats(uint32_t nowMs,
                 const std::function<void(int64_t tick, std::span<uint8_t> commands)>& command);
  // When the next frame is due.
  uint32_t NextFrameMs() const { return nextFrameMs_; }
  TNetSession& Session() { return *session_; }
  const TNetSession& Session() const { return *session_; }
  INetLink& Link() { return *link_; }
  const INetLink& Link() const { return *link_; }
  // Sleeps until a packet may have come or the next frame is due (at most maxMs).
  void Wait(uint32_t nowMs, uint32_t maxMs);

  // Ends the connections after the packets still queued (also after an error), saying goodbye:
  // finished or leaving. A side that finished keeps them until the others have finished as
  // well, so that nothing they still need is cut off.
  void Close(uint32_t nowMs);
  // True once the links are closed or kCloseGraceMs have passed since Close.
  bool Closed(uint32_t nowMs);

 private:
  TNetPeer(std::unique_ptr<INetLink> link, bool hosting, TWarningSink warn);

  // A host's handshake with each connection that may be a joiner.
  struct TCandidate {
    INetLink* Link;
    THandshake Handshake;
  };
  // A joiner's connection to another joiner, before play.
  struct TMeshLink {
    INetLink* Link = nullptr;
    uint8_t Place = 0;
    bool HelloSent = false, Greeted = false;
  };
  bool ServiceCandidates(uint32_t nowMs);
  bool ServiceJoined(uint32_t nowMs);
  bool ServiceJoiner(uint32_t nowMs);
  void BuildMesh(uint32_t nowMs);
  void ServiceMesh(uint32_t nowMs);
  std::optional<uint8_t> FreePlace() const;
  std::vector<INetLink*> Links() const;

  std::unique_ptr<INetLink> link_;
  bool hosting_;
  TWarningSink warn_;
  // The offer, for each candidate's handshake.
  TMatchOffer offer_;
  std::vector<std::unique_ptr<TCandidate>> candidates_;
  std::optional<THandshake> handshake_;
  TMatchAgreement agreement_;
  // The other sides once agreed: their links (owned by link_, mesh_ or outgoing_) and seats.
  std::vector<TNetSide> sides_;
  // A host with more than two machines: every joiner's handshake is past ready.
  bool joinersIn_ = false;
  // A joiner with more than two machines.
  TMeshAccess mesh_;
  std::vector<std::unique_ptr<INetLink>> outgoing_;
  std::vector<TMeshLink> meshLinks_;
  std::vector<INetLink*> meshCandidates_;
  uint32_t meshSinceMs_ = 0;
  bool meshBuilt_ = false, meshReadySent_ = false;
  std::unique_ptr<TNetSession> session_;
  uint32_t nextFrameMs_ = 0;
  std::optional<uint32_t> closeStartMs_;
  bool awaitingPeer_ = false;
  // Closing: the sides (by index) that said goodbye or closed.
  std::set<size_t> goodbyes_;
};

}  // namespace bb::net
