#pragma once
// Two links joined in memory: what one side's queue releases is at once in the other's inbox,
// arriving at the time the impairment made it due. With the impairment and a virtual clock, a
// whole networked match runs in one thread and the same every time (tests, benchmarks).
#include <deque>
#include <memory>
#include <utility>

#include "net/impairment.h"
#include "net/link.h"

namespace bb::net {

class TMemoryLink : public INetLink {
 public:
  struct TWire;
  TMemoryLink(std::shared_ptr<TWire> wire, int side, const TImpairment& impairment);
  ~TMemoryLink() override;

  void Send(std::span<const uint8_t> bytes, bool reliable) override;
  void Pump(uint32_t nowMs) override;
  std::optional<std::vector<uint8_t>> Receive() override;
  uint32_t LastArrivalMs() const override { return lastArrivalMs_; }
  uint32_t ClockMs() const override { return now_; }
  TLinkState State() const override;
  TCloseCause CloseCause() const override;
  std::string CloseReason() const override;
  std::string PeerName() const override { return "the other side"; }
  void Close() override;
  void Wait(uint32_t, uint32_t) override {}
  TCounters Counters() const override { return counters_; }

 private:
  void Release();

  std::shared_ptr<TWire> wire_;
  int side_;
  TImpairedQueue queue_;
  uint32_t now_ = 0;
  uint32_t lastArrivalMs_ = 0;
  bool closing_ = false;
  TCounters counters_;
};

// Side 0 and side 1 of one wire, each impairing what it sends.
std::pair<std::unique_ptr<TMemoryLink>, std::unique_ptr<TMemoryLink>> MakeMemoryLinks(
    const TImpairment& impairment0 = {}, const TImpairment& impairment1 = {});

}  // namespace bb::net
