#pragma once
// A connection to the one other side, as the handshake and the session use it: packets out
// (through this side's impairment), packets in, and whether the other side is still there.
// Nothing here blocks; the owner pumps it every frame with the current time.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bb::net {

enum class TLinkState { Connecting, Connected, Closed };
// Why a link closed: this side closed it, the other side closed it on purpose (it said so on the
// wire), nothing came from the other side for too long, or no connection was ever made.
enum class TCloseCause { Open, ThisSide, PeerClosed, Lost, NoAnswer };

// The text every lost connection ends with, whichever layer noticed the silence first.
std::string LostConnectionText(const std::string& peerName, uint32_t silentMs);
// silentMs in whole seconds, as LostConnectionText tells it.
uint32_t SilentSeconds(uint32_t silentMs);

class INetLink {
 public:
  virtual ~INetLink() = default;
  // Queues a packet for the other side, stamped with the time of the last Pump. Reliable
  // packets arrive once each, in order; the others may be lost, repeated or overtaken.
  // What is due goes to the wire at once, not with the next Pump.
  virtual void Send(std::span<const uint8_t> bytes, bool reliable) = 0;
  // Sends what is due by nowMs and takes in what has arrived.
  virtual void Pump(uint32_t nowMs) = 0;
  // The next packet that arrived, oldest first.
  virtual std::optional<std::vector<uint8_t>> Receive() = 0;
  // When the packet Receive returned last reached this side, on ClockMs's clock.
  virtual uint32_t LastArrivalMs() const = 0;
  // The link's own millisecond clock: the time stamps of the round trip are read on it, at the
  // moment a packet leaves and arrives rather than at the frame that handles it.
  virtual uint32_t ClockMs() const = 0;
  virtual TLinkState State() const = 0;
  virtual TCloseCause CloseCause() const = 0;
  // Why the link closed ("" while it is open).
  virtual std::string CloseReason() const = 0;
  // The other side as the player knows it ("192.168.1.5:24680").
  virtual std::string PeerName() const = 0;
  // Ends the connection once every queued packet has left (later Pumps finish it), telling the
  // other side that this one closed it.
  virtual void Close() = 0;
  // Sleeps until a packet may have arrived or timeoutMs has passed (never longer).
  virtual void Wait(uint32_t nowMs, uint32_t timeoutMs) = 0;
  // Bytes and packets handed to the wire so far (after the impairment), and received.
  struct TCounters {
    uint64_t PacketsSent = 0, BytesSent = 0, PacketsReceived = 0, BytesReceived = 0;
  };
  virtual TCounters Counters() const = 0;

  // A host's link that takes several connections at once until one of them has agreed on the
  // match: each is a link of its own (owned by this one), so that one that never finishes the
  // handshake holds up no one. Other links are their own only candidate.
  virtual bool TakesCandidates() const { return false; }
  // A connection that came since the last call (nullptr: none).
  virtual INetLink* NextCandidate() { return nullptr; }
  // This candidate is the joiner: the link is connected to it from now on, and every other
  // connection, now or later, is turned away.
  virtual void Choose(INetLink& /*candidate*/) {}
  // This candidate is gone (closed, or turned away): the link lets go of it.
  virtual void Forget(INetLink& /*candidate*/) {}
  // This candidate stays a link of its own (owned by this one) for the whole match: a match of
  // more machines keeps several. StopTaking then turns away every other connection.
  virtual void Adopt(INetLink& /*candidate*/) {}
  virtual void StopTaking() {}
  // The other side's IPv4 address as this side sees it ("" when there is none).
  virtual std::string PeerAddress() const { return ""; }
};

}  // namespace bb::net
