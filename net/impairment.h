#pragma once
// Bad networks made on purpose, inside the program: the packets this side sends wait, jitter,
// get lost or overtaken, decided by a generator seeded from the settings, so the same settings
// and the same sends give the same fate to every packet. Reliable packets (the handshake) are
// only delayed, in order: ENet's own resending is not what is being tested.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bb::net {

struct TImpairment {
  uint32_t DelayMs = 0;
  // Each packet's delay is DelayMs plus or minus up to JitterMs.
  uint32_t JitterMs = 0;
  uint32_t LossPercent = 0;
  // Held back long enough for later packets to overtake it.
  uint32_t ReorderPercent = 0;
  uint64_t Seed = 1;
  // Over ENet: datagrams that reach this side and are lost before ENet reads them, ENet's own
  // (connecting, acknowledgements, resends) included, as on a network that loses packets.
  uint32_t DropPercent = 0;
  bool Any() const { return DelayMs || JitterMs || LossPercent || ReorderPercent || DropPercent; }
  bool operator==(const TImpairment&) const = default;
};

// Reads "delay=MS,jitter=MS,loss=PCT,reorder=PCT,seed=N,drop=PCT" (any of them, any order; empty
// is no impairment). Throws ENetError naming the bad part.
TImpairment ParseImpairment(std::string_view text);
std::string FormatImpairment(const TImpairment& impairment);

// The packets this side has sent but the impairment still holds.
class TImpairedQueue {
 public:
  explicit TImpairedQueue(const TImpairment& impairment);

  // A packet sent at nowMs: kept until it is due, or lost.
  void Push(uint32_t nowMs, std::vector<uint8_t> bytes, bool reliable);
  // Hands every packet due by nowMs to send(bytes, reliable[, dueMs]), earliest due first (ties
  // in the order they were pushed).
  template <class Send>
  void ReleaseDue(uint32_t nowMs, Send send) {
    while (!held_.empty()) {
      auto next = held_.begin();
      for (auto it = held_.begin(); it != held_.end(); ++it)
        if (Before(it->DueMs, next->DueMs)) next = it;
      if (Before(nowMs, next->DueMs)) return;
      THeld packet = std::move(*next);
      held_.erase(next);
      if constexpr (std::is_invocable_v<Send, const std::vector<uint8_t>&, bool, uint32_t>)
        send(packet.Bytes, packet.Reliable, packet.DueMs);
      else
        send(packet.Bytes, packet.Reliable);
    }
  }
  bool Empty() const { return held_.empty(); }
  // Milliseconds from nowMs until the next packet is due (0 when one is due, UINT32_MAX when
  // none is held).
  uint32_t WaitMs(uint32_t nowMs) const;
  uint64_t Lost() const { return lost_; }

 private:
  struct THeld {
    uint32_t DueMs;
    bool Reliable;
    std::vector<uint8_t> Bytes;
  };
  // Millisecond clocks wrap: compared by their difference.
  static bool Before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }
  uint32_t Draw(uint32_t below);

  TImpairment impairment_;
  std::mt19937_64 random_;
  std::deque<THeld> held_;
  uint32_t lastReliableDue_ = 0;
  bool anyReliable_ = false;
  uint64_t lost_ = 0;
};

}  // namespace bb::net
