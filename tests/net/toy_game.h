#pragma once
// A small deterministic game for the rollback tests: a walker per seat on a 16 x 16 torus who drop
// and pick up marks, with a running mix of everything that happened. Wrong commands, a wrong
// order or a forgotten field all change its checksum.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "net/rollback.h"

namespace bb::test {

struct TToyState {
  std::array<int32_t, net::kMaxSeats> X{}, Y{}, Score{};
  uint64_t Mix = 0;
  int64_t Tick = 0;
  std::array<uint8_t, 64> Cells{};
  bool operator==(const TToyState&) const = default;
};

class TToyGame : public net::IRollbackGame {
 public:
  explicit TToyGame(uint64_t seed = 7);
  void SaveState(int slot) override { slots_[size_t(slot)] = state_; }
  void LoadState(int slot) override { state_ = slots_[size_t(slot)]; }
  void AdvanceTick(std::span<const uint8_t> commands, bool replaying) override;
  uint64_t Checksum() override { return Sum(); }
  uint64_t Sum() const;

  const TToyState& State() const { return state_; }
  // Ticks run for the first time, and again (rollback).
  int64_t FreshTicks() const { return fresh_; }
  int64_t ReplayedTicks() const { return replayed_; }
  // A bug to find: a counter that feeds the state but is not saved with it.
  bool ForgetfulCounter = false;

 private:
  TToyState state_;
  std::array<TToyState, net::kStateSlots> slots_{};
  uint64_t hidden_ = 0;
  int64_t fresh_ = 0, replayed_ = 0;
};

// The command a scripted player gives at a tick: it holds one for 4 to 11 ticks, then changes.
uint8_t ScriptedCommand(uint64_t seed, int64_t tick);

// The state after playing both command lists from the start without any network.
TToyState PlayOffline(uint64_t gameSeed, const std::vector<uint8_t>& player1,
                      const std::vector<uint8_t>& player2);
// The same with one command list per seat (2 to 4), as long as the shortest.
TToyState PlayOffline(uint64_t gameSeed, const std::vector<std::vector<uint8_t>>& seats);

}  // namespace bb::test
