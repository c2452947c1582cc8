#pragma once
// A networked match after the handshake: every frame this side's commands go out to every other
// side (a full mesh), each in one small unreliable packet that repeats all that side has not
// acknowledged, with an acknowledgement of that side's commands, a time stamp for the round
// trip, this side's lead for time sync and the checksum of the newest confirmed tick.
// Everything that arrives is checked against the protocol and the session's state; a packet
// that does not fit is dropped with a warning and changes nothing.
//
// With two machines a side that leaves before the end ends the match. With more, the sides that
// stay agree on the last command of the side that left (each tells the others the commands of it
// that it holds, and all take the longest run) and its seats stand still from there.
#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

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
  int64_t SidesLeft = 0;        // sides of a match of more than two machines that left in play
};

// Another machine of the match: the link to it and the seats it plays.
struct TNetSide {
  INetLink* Link = nullptr;
  std::vector<int> Seats;
};

class TNetSession {
 public:
  TNetSession(INetLink& link, IRollbackGame& game, int localPlayer, const TRollbackOptions& options,
              TWarningSink warn = {});
  // A match of seats seats, this side playing localSeats (see TRollbackSession) and the other
  // side the rest: with more than two seats the inputs name their seats.
  TNetSession(INetLink& link, IRollbackGame& game, int seats, std::span<const int> localSeats,
              const TRollbackOptions& options, TWarningSink warn = {});
  // The same with one or more other sides, each playing its seats. A seat neither this side nor
  // any other plays is computed by the game on every side alike (the computer): its command is
  // none here and never crosses the wire. Throws ENetError for a seat played twice.
  TNetSession(std::span<const TNetSide> sides, IRollbackGame& game, int seats,
              std::span<const int> localSeats, const TRollbackOptions& options,
              TWarningSink warn = {});

  // Reads everything that arrived by nowMs. Throws EDesyncError on a checksum that differs,
  // ENetLeftError when the other side left and ENetLostError when it fell silent for
  // kSilenceTimeoutMs, before the end (with more than two machines: when the sides that stay
  // cannot agree on where the one that left stopped). When the end is not known yet, the error
  // waits until a frame has simulated every command the other side left without reaching it.
  void Service(uint32_t nowMs);
  // The frame: rollback session's AdvanceFrame, then this side's packets. Returns whether a
  // tick was simulated.
  bool Frame(uint32_t nowMs, uint8_t localCommand) {
    return Frame(nowMs, std::span(&localCommand, 1));
  }
  // The same with a command per local seat, in the order they were given.
  bool Frame(uint32_t nowMs, std::span<const uint8_t> localCommands);
  // The time until the next frame: kTickMs, a little more while this side is ahead of any other.
  uint32_t FrameIntervalMs() const;
  // The smoothed round trip to the first other side (0 until measured), and to each.
  uint32_t RoundTripMs() const { return sides_.front().RttMs; }
  uint32_t RoundTripMs(size_t side) const { return sides_[side].RttMs; }
  size_t SideCount() const { return sides_.size(); }
  // Every tick up to the end is confirmed here (and simulated with the real commands), and every
  // other side has all of this side's commands (or is gone with them): the match is over.
  bool Finished() const;
  // Every other side left after sending everything (Finished may still need frames to simulate).
  bool PeerGone() const;
  // Every other side said goodbye on the wire (it finished or left).
  bool PeerSaidGoodbye() const;
  // Whether one other side is gone, and whether its seats stand still.
  bool SideGone(size_t side) const { return sides_[side].Gone; }
  // Tells the other sides that this one stops: finished when Finished(), on a difference found
  // here, or leaving.
  void SayGoodbye();

  // The match ends after tick end - 1, a confirmed tick (TRollbackSession::EndAt).
  void EndAt(int64_t end) { session_.EndAt(end); }

  const TRollbackSession& Rollback() const { return session_; }
  // The seats this side plays, in the order Frame takes their commands.
  const std::vector<int>& PlayedSeats() const { return played_; }
  const TNetStats& Stats() const { return stats_; }
  // The first other side's link (the only one with two machines).
  INetLink& Link() { return *sides_.front().Link; }
  // Bytes and packets over every link.
  INetLink::TCounters Counters() const;

 private:
  static constexpr int kLeadWindow = 16;
  struct TSide {
    INetLink* Link = nullptr;
    std::vector<int> Seats;
    uint8_t SeatBits = 0;
    uint32_t Sequence = 1;
    bool AnyInput = false;
    uint32_t LastSequence = 0, LastSenderTick = 0;
    // How many of this side's commands the other side holds.
    int64_t PeerAck = 0;
    // When the other side last sent something new.
    uint32_t LastNewMs = 0;
    bool Gone = false, Goodbye = false;
    // The other side finished at this end (0: it did not say).
    int64_t PeerEnd = 0;
    // More than two machines: this side told the others what it holds of this one, and the
    // other sides' reports of it arrived (by side).
    bool Reported = false;
    std::array<bool, kMaxSeats> ReportFrom{};
    bool Retired = false;
    // Round trip: the other side's newest stamp and when it arrived, on the link's clock.
    bool HaveEcho = false;
    uint32_t EchoStamp = 0, EchoArrivedMs = 0;
    uint32_t RttMs = 0;
    // Time sync: this side's lead and the other side's, over the last packets.
    std::array<int32_t, kLeadWindow> LeadGap{};
    int LeadCount = 0;
    int64_t LeadGapSum = 0;
    int32_t MyLead = 0;
  };

  void Init(std::span<const TNetSide> sides);
  void ServiceChecked(uint32_t nowMs);
  void CheckLink(size_t side, uint32_t nowMs);
  void Handle(size_t side, const std::vector<uint8_t>& packet, uint32_t nowMs);
  void OnInput(size_t side, const TInputMessage& input, uint32_t nowMs);
  void OnGoodbye(size_t side, const TGoodbyeMessage& goodbye);
  void OnPeerGone(size_t side, std::exception_ptr error);
  void OnSeatsLeft(size_t from, const TSeatsLeftMessage& left);
  void ReportLeft(size_t side);
  void TryRetire(size_t side);
  int64_t SideCount(const TSide& side) const;
  bool Mesh() const { return sides_.size() > 1; }
  void SendInput(TSide& side);
  void Drop(const std::string& why);

  std::vector<int> played_;
  TRollbackSession session_;
  std::vector<TSide> sides_;
  TWarningSink warn_;
  TNetStats stats_;
  bool started_ = false;
  bool saidGoodbye_ = false;
  // This side found that the matches differ.
  bool desynced_ = false;
  // Why the other side went, kept while frames may still reach the end without it (two
  // machines).
  std::exception_ptr goneError_;
  // The other side's commands when the last frame ran: the game has looked at every tick they
  // confirm only once a frame has run after they came.
  int64_t remoteSeenByFrame_ = 0;
};

}  // namespace bb::net
