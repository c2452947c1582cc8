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

class INetLink {
 public:
  virtual ~INetLink() = default;
  // Queues a packet for the other side, stamped with the time of the last Pump. Reliable
  // packets arrive once each, in order; the others may be lost, repeated or overtaken.
  virtual void Send(std::span<const uint8_t> bytes, bool reliable) = 0;
  // Sends what is due by nowMs and takes in what has arrived.
  virtual void Pump(uint32_t nowMs) = 0;
  // The next packet that arrived, oldest first.
  virtual std::optional<std::vector<uint8_t>> Receive() = 0;
  virtual TLinkState State() const = 0;
  // Why the link closed ("" while it is open).
  virtual std::string CloseReason() const = 0;
  // Ends the connection once every queued packet has left (later Pumps finish it).
  virtual void Close() = 0;
  // Sleeps until a packet may have arrived or timeoutMs has passed (never longer).
  virtual void Wait(uint32_t nowMs, uint32_t timeoutMs) = 0;
  // Bytes and packets handed to the wire so far (after the impairment), and received.
  struct TCounters {
    uint64_t PacketsSent = 0, BytesSent = 0, PacketsReceived = 0, BytesReceived = 0;
  };
  virtual TCounters Counters() const = 0;
};

}  // namespace bb::net
