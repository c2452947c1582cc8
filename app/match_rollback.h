#pragma once
// The match as rollback drives it: a saved match per slot, one tick per call (a fresh tick with
// the frame's time and lag; a replayed one with the time and lag it first ran with), a checksum,
// and the sounds of each tick passed on only the first time they happen. The network session and
// the sync test both play the match through it.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "bot/command_source.h"
#include "game/match.h"
#include "game/match_snapshot.h"
#include "net/cue_ledger.h"
#include "net/rollback.h"

namespace bb {

class TMatchRollback : public net::IRollbackGame {
 public:
  explicit TMatchRollback(TMatch& match) : match_(&match) {}

  // The computer plays seat from now on (before the first tick).
  void ComputeSeat(int seat, std::unique_ptr<bot::TCommandSource> player);
  // The commands every seat ran with in the last tick run (the computer's its own).
  const std::array<uint8_t, net::kMaxSeats>& LastCommands() const { return last_; }
  // The computer's command of a tick that ran (0 for a seat it does not play).
  uint8_t ComputedCommand(int seat, int64_t tick) const;

  // The time and lag of the next fresh tick.
  void NextTick(uint32_t elapsedMs, int32_t lag);
  // The cues to be heard from the ticks run since the last call, in order.
  std::vector<TSoundCue> TakeCues();
  // The match of the round being played.
  TMatch& Match() { return *match_; }
  // Whether the match was over after tick, no round following (the last time it ran; one of the
  // last kStateSlots).
  bool OverAfter(int64_t tick) const { return overAfter_[size_t(tick % net::kStateSlots)]; }
  // Rounds: whether another round follows the one that ended in the match given (none: never),
  // and the next round's match, made once that end is confirmed (the computer's players begin
  // it as they began the first).
  std::function<bool(const TMatch& ended)> RoundFollows;
  std::function<TMatch&()> NextRound;
  // Called after every tick run, fresh or replayed, with the tick's number: a watcher can look
  // at the match then (what a confirmed tick left is the last run of it).
  std::function<void(int64_t tick)> AfterTick;

  void SaveState(int slot) override;
  void LoadState(int slot) override;
  void AdvanceTick(std::span<const uint8_t> commands, bool replaying) override;
  uint64_t Checksum() override;
  bool AwaitsConfirmation() override;
  void Confirmed() override;

 private:
  // The round ended in the match as it stands is followed by another.
  bool RoundEnds() const;

  struct TTiming {
    uint32_t ElapsedMs = 16;
    int32_t Lag = 1;
  };

  TMatch* match_;
  // The ticks of the rounds before this one.
  int64_t tickBase_ = 0;
  std::array<TMatchSnapshot, net::kStateSlots> slots_;
  std::array<TTiming, net::kStateSlots> timings_{};
  std::array<bool, net::kStateSlots> overAfter_{};
  TTiming next_;
  net::TCueLedger ledger_;
  std::vector<uint32_t> ids_, play_;
  std::vector<TSoundCue> heard_;
  struct TComputed {
    int Seat = 0;
    std::unique_ptr<bot::TCommandSource> Player;
    // The player as it began, for the next round.
    std::unique_ptr<bot::TCommandSource> Fresh;
    // The player as it was when each slot was saved.
    std::array<std::unique_ptr<bot::TCommandSource>, net::kStateSlots> Saved;
    // Its command of every tick, as the tick last ran.
    std::vector<uint8_t> Commands;
  };
  std::vector<TComputed> computed_;
  std::array<uint8_t, net::kMaxSeats> last_{};
};

}  // namespace bb
