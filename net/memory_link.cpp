/*
 * Carries packets between two link ends that share one wire, which holds an inbox and a closed
 * flag for each side. Send places a packet in this end's impairment queue, Release moves whatever
 * is due into the other side's inbox, and Receive takes it out there. Time advances only through
 * Pump, so an end that is not pumped holds back its delayed packets.
 */
#include "net/memory_link.h"

namespace bb::net {

struct TMemoryLink::TWire {
  struct TPacket {
    std::vector<uint8_t> Bytes;
    uint32_t ArrivedMs;
  };
  std::deque<TPacket> Inbox[2];
  bool Closed[2] = {false, false};
};

TMemoryLink::TMemoryLink(std::shared_ptr<TWire> wire, int side, const TImpairment& impairment)
    : wire_(std::move(wire)), side_(side), queue_(impairment) {}

// The flag lives in the shared wire, so the other end can still read it after this one is gone.
// Packets still queued here are lost.
TMemoryLink::~TMemoryLink() { wire_->Closed[side_] = true; }

void TMemoryLink::Send(std::span<const uint8_t> bytes, bool reliable) {
  if (closing_ || State() == TLinkState::Closed) return;
  queue_.Push(now_, {bytes.begin(), bytes.end()}, reliable);
  Release();
}

void TMemoryLink::Release() {
  if (wire_->Closed[1 - side_] || wire_->Closed[side_]) return;
  queue_.ReleaseDue(now_, [&](const std::vector<uint8_t>& bytes, bool, uint32_t dueMs) {
    ++counters_.PacketsSent;
    counters_.BytesSent += bytes.size();
    wire_->Inbox[1 - side_].push_back({bytes, dueMs});
  });
  // Closing waits for the queue to drain: a packet held back 50 ms and sent just before Close
  // still goes out, and the flag goes up in the Release that empties the queue.
  if (closing_ && queue_.Empty()) wire_->Closed[side_] = true;
}

void TMemoryLink::Pump(uint32_t nowMs) {
  now_ = nowMs;
  Release();
}

std::optional<std::vector<uint8_t>> TMemoryLink::Receive() {
  auto& inbox = wire_->Inbox[side_];
  if (inbox.empty()) return std::nullopt;
  TWire::TPacket packet = std::move(inbox.front());
  inbox.pop_front();
  ++counters_.PacketsReceived;
  counters_.BytesReceived += packet.Bytes.size();
  lastArrivalMs_ = packet.ArrivedMs;
  return std::move(packet.Bytes);
}

TLinkState TMemoryLink::State() const {
  // What arrived before the other side left can still be read.
  if (wire_->Closed[side_]) return TLinkState::Closed;
  if (wire_->Closed[1 - side_] && wire_->Inbox[side_].empty()) return TLinkState::Closed;
  return TLinkState::Connected;
}

TCloseCause TMemoryLink::CloseCause() const {
  if (State() != TLinkState::Closed) return TCloseCause::Open;
  // This side's flag is looked at first, so when both have closed the cause is ThisSide.
  return wire_->Closed[side_] ? TCloseCause::ThisSide : TCloseCause::PeerClosed;
}

std::string TMemoryLink::CloseReason() const {
  switch (CloseCause()) {
    case TCloseCause::ThisSide:
      return "this side closed the connection";
    case TCloseCause::PeerClosed:
      return "the other side closed the connection";
    default:
      return "";
  }
}

void TMemoryLink::Close() {
  closing_ = true;
  Release();
}

std::pair<std::unique_ptr<TMemoryLink>, std::unique_ptr<TMemoryLink>> MakeMemoryLinks(
    const TImpairment& impairment0, const TImpairment& impairment1) {
  auto wire = std::make_shared<TMemoryLink::TWire>();
  return {std::make_unique<TMemoryLink>(wire, 0, impairment0),
          std::make_unique<TMemoryLink>(wire, 1, impairment1)};
}

}  // namespace bb::net
