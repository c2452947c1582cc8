#pragma once
// What the computer notices of the match, as a person would. Another player's new bomb stands in
// its way at once (it is right there), but its fire is reckoned with, and it is a reason to think
// again, only once the reaction time has passed; a new power-up is seen only then too (what lies
// there when it first looks has not just appeared). The other players are seen where they stood
// a reaction time ago, and off by an aiming error that stays the same all match (each seat and
// match seed its own): a weaker computer misjudges where its bomb would catch them the same way
// all match, not at random. What keeps it safe (where bombs lie and when they close, its own
// place) it knows at once. The state is plain values, copied with the player when a network
// match saves it.
#include <array>
#include <cstdint>
#include <vector>

#include "bot/board.h"
#include "bot/strength.h"

namespace bb::bot {

// Pixels to the right and down.
struct TAimError {
  int32_t Dx = 0, Dy = 0;
  bool operator==(const TAimError&) const = default;
};

// The aiming error of the seat in the match of that seed: along each axis between half of maxPx
// and maxPx, either way; none when maxPx is 0.
TAimError AimErrorOf(uint64_t seed, int32_t seat, int32_t maxPx);

class TPerception {
 public:
  TPerception(int32_t seat, const TStrengthTraits& traits, uint64_t seed);

  // seen becomes the board as the player notices it; board is the match as read this tick.
  void See(const TBoard& board, TBoard& seen);

  TAimError Aim() const { return aim_; }
  // Ticks by which the others are seen late.
  int32_t DelayTicks() const { return delay_; }

 private:
  struct TFirstSeen {
    int32_t Cell = 0;
    int32_t Kind = 0;  // a power-up's kind; kBombKind for a bomb
    uint32_t Since = 0;
  };
  static constexpr int32_t kBombKind = -1;
  // The positions kept: enough for a reaction of half a second.
  static constexpr int32_t kHistory = 32;
  struct TPlace {
    double X = 0, Y = 0;
  };

  // Keeps what is there now in seen (forgetting what is gone) and tells whether the thing was
  // seen at least the reaction time ago.
  bool Noticed(std::vector<TFirstSeen>& seen, int32_t cell, int32_t kind, uint32_t now);
  void Forget(std::vector<TFirstSeen>& seen, const TBoard& board, bool bombs) const;
  void Remember(const TBoard& board);

  int32_t me_;
  int32_t reactionMs_;
  int32_t delay_;
  TAimError aim_;
  std::vector<TFirstSeen> bombs_, goods_;
  std::array<std::array<TPlace, kHistory>, kMaxSeats> where_{};
  int32_t kept_ = 0;  // positions recorded since the last break in time
  int32_t next_ = 0;  // the slot the next one goes to
  uint32_t lastNow_ = 0;
};

}  // namespace bb::bot
