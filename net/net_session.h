#pragma once
// A networked match after the handshake: every frame this side's commands go out in one small
// unreliable packet that repeats all the other side has not acknowledged, with an
// acknowledgement of the other side's, a time stamp for the round trip, this side's lead for
// time sync and the checksum of the newest confirmed tick. Everything that arrives is checked
// against the protocol and the session's state; a packet that does not fit is dropped with a
// warning and changes nothing.
#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>

#include "net/handshake.h"
#include "net/link.h"
#include "net/rollback.h"

namespace bb::net {

// Silence from the other side that ends the match: packets that bring nothing new (no new
// command, no new acknowledgement) do not break it.
constexpr uint32_t kSilenceTimeoutMs = 5000;
// The fixed tick of a networked match.
constexpr uint32_t kTickMs = 16;

struct TNetStats {
  uint64_t PacketsDropped = 0;  // broken, out of range or not fitting the session
  uint64_t PacketsStale = 0;    // older than one already read, or repeated
  uint64_t PacketsLate = 0;     // input that arrived after the session ended
  int64_t SlowFrames = 0;       // frames stretched to let the other side catch up
};

class TNetSession {
 public:
  TNetSession(INetLink& link, IRollbackGame& game, int localPlayer, const TRollbackOptions& options,
              TWarningSink warn = {});
  // A match of seats seats, this side playing localSeats (see TRollbackSession): with more than
  // two seats the inputs name their seats.
  TNetSession(INetLink& link, IRollbackGame& game, int seats, std::span<const int> localSeats,
              const TRollbackOptions& options, TWarningSink warn = {});

  // Reads everything that arrived by nowMs. Throws EDesyncError on a checksum that differs,
  // ENetLeftError when the other side left and ENetLostError when it fell silent for
  // kSilenceTimeoutMs, before the end. When the end is not known yet, the error waits until a
  // frame has simulated every command the other side left without reaching it.
  void Service(uint32_t nowMs);
  // The frame: rollback session's AdvanceFrame, then this side's packet. Returns whether a tick
  // was simulated.
  bool Frame(uint32_t nowMs, uint8_t localCommand) {
    return Frame(nowMs, std::span(&localCommand, 1));
  }
  // The same with a command per local seat, in the order they were given.
  bool Frame(uint32_t nowMs, std::span<const uint8_t> localCommands);
  // The time until the next frame: kTickMs, a little more while this side is ahead.
  uint32_t FrameIntervalMs() const;
  // The smoothed round trip (0 until measured).
  uint32_t RoundTripMs() const { return rttMs_; }
  // Every tick up to the end is confirmed here (and simulated with the real commands), and the
  // other side has all of this side's commands (or is gone with them): the match is over for
  // both.
  bool Finished() const;
  // The other side left after sending everything (Finished may still need frames to simulate).
  bool PeerGone() const { return peerGone_; }
  // The other side said goodbye on the wire (it finished or left).
  bool PeerSaidGoodbye() const { return peerGoodbye_; }
  // Tells the other side that this one stops: finished when Finished(), on a difference found
  // here, or leaving.
  void SayGoodbye();

  // The match ends after tick end - 1, a confirmed tick (TRollbackSession::EndAt).
  void EndAt(int64_t end) { session_.EndAt(end); }

  const TRollbackSession& Rollback() const { return session_; }
  const TNetStats& Stats() const { return stats_; }
  INetLink& Link() { return link_; }

 private:
  void ServiceChecked(uint32_t nowMs);
  void Handle(const std::vector<uint8_t>& packet, uint32_t nowMs);
  void OnInput(const TInputMessage& input, uint32_t nowMs);
  void OnGoodbye(const TGoodbyeMessage& goodbye);
  void OnPeerGone(std::exception_ptr error);
  void SendInput();
  void Drop(const std::string& why);

  INetLink& link_;
  TRollbackSession session_;
  TWarningSink warn_;
  TNetStats stats_;
  uint32_t sequence_ = 1;
  bool anyInput_ = false;
  uint32_t lastSequence_ = 0;
  uint32_t lastSenderTick_ = 0;
  int64_t peerAck_ = 0;
  bool started_ = false;
  // When the other side last sent something new.
  uint32_t lastNewMs_ = 0;
  bool peerGone_ = false, peerGoodbye_ = false, saidGoodbye_ = false;
  // This side found that the two matches differ.
  bool desynced_ = false;
  // The other side finished at this end (0: it did not say).
  int64_t peerEnd_ = 0;
  // Why the other side went, kept while frames may still reach the end without it.
  std::exception_ptr goneError_;
  // The other side's commands when the last frame ran: the game has looked at every tick they
  // confirm only once a frame has run after they came.
  int64_t remoteSeenByFrame_ = 0;
  // Round trip: the other side's newest stamp and when it arrived, on the link's clock.
  bool haveEcho_ = false;
  uint32_t echoStamp_ = 0, echoArrivedMs_ = 0;
  uint32_t rttMs_ = 0;
  // Time sync: this side's lead and the other side's, over the last packets.
  static constexpr int kLeadWindow = 16;
  std::array<int32_t, kLeadWindow> leadGap_{};
  int leadCount_ = 0;
  int64_t leadGapSum_ = 0;
  int32_t myLead_ = 0;
};

}  // namespace bb::net
