#pragma once
// How each strength fights: how many places for a bomb it weighs as a trap for the other
// player, how late it expects that player to see a new bomb, and how often it asks whether a bomb
// where it stands would catch that player. These are the differences of judgement between
// strengths; how a person reacts (reaction time, aim, hesitation) is in strength.h.
#include <cstdint>

#include "bot/strength.h"

namespace bb::bot {

struct TFightStyle {
  // Places for a bomb whose fire would reach the other player (or a cell beside it), checked
  // for a way out of its fire before the goals are ranked, the soonest reached first.
  int32_t TrapChecks;
  // Frames the other player is taken to need before it sees a new bomb and starts to get away
  // (0: it is taken to move at once).
  int32_t RivalReactFrames;
  // The farthest (frames of walking) a place for such a bomb may be: farther ones give the
  // other player too much warning to be worth a check.
  int32_t TrapReachFrames;
  // What a bomb is worth that leaves the other player no way out (a sure hit), and one that
  // leaves it only a narrow one (up to this much as its margin shrinks to nothing).
  int32_t TrapValue;
  int32_t SqueezeValue;
  // Every this many frames it asks whether a bomb where it stands would leave the other player
  // no way out (0: never).
  int32_t StrikeEvery;
  // It also weighs places that fire of a bomb lying will sweep before long: a bomb laid there
  // goes off with that one (a chain), too soon for the other player to get away.
  bool ChainTraps;
};

inline constexpr TFightStyle kFightStyles[] = {
    {0, 0, 0, 600, 120, 0, false},     // easy: lays where it breaks boxes or hits by chance
    {4, 6, 60, 700, 200, 4, false},    // normal
    {10, 12, 120, 900, 320, 1, true},  // hard: looks wider, expects a slower answer
};

constexpr const TFightStyle& FightStyleOf(TStrength s) { return kFightStyles[size_t(s)]; }

}  // namespace bb::bot
