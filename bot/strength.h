#pragma once
// How well the computer plays. The strengths see the same match by the same rules; they differ
// in how late they notice the other player's bombs, how often they think again, how far ahead
// they look and how often they take a worse choice.
#include <cstdint>

namespace bb::bot {

enum class TStrength : uint8_t { Easy, Normal, Hard };

struct TStrengthTraits {
  int32_t ReactionMs;        // the other player's new bombs are noticed this late
  int32_t ReplanFrames;      // goals are chosen again at least this often
  int32_t LookAheadFrames;   // goals further away than this are not considered
  int32_t ErrorPercent;      // chance that a choice of goal takes one of the next best
  bool WeighsEscapes;        // asks whether the other player can get out of a bomb's way
  bool FearsTraps;           // prefers places it could still leave were the other player to
                             // lay a bomb now
};

constexpr TStrengthTraits TraitsOf(TStrength s) {
  switch (s) {
    case TStrength::Easy:
      return {700, 40, 140, 40, false, false};
    case TStrength::Normal:
      return {250, 12, 320, 12, true, false};
    default:
      return {0, 3, 600, 0, true, true};
  }
}

}  // namespace bb::bot
