#pragma once
// How well the computer plays. The strengths see the same match by the same rules; they differ
// in how late they notice the other player's bombs, how often they think again, how far ahead
// they look and how often they take a worse choice.
#include <cstdint>

namespace bb::bot {

enum class TStrength : uint8_t { Easy, Normal, Hard };

struct TStrengthTraits {
  int32_t ReactionMs;       // the other player's new bombs are noticed this late
  int32_t ReplanFrames;     // goals are chosen again at least this often
  int32_t LookAheadFrames;  // goals further away than this are not considered
  int32_t ErrorPercent;     // chance that a choice of goal takes one of the next best
  bool WeighsEscapes;       // asks whether the other player can get out of a bomb's way
  int32_t TrapFear;         // what a place it could not leave, were the other player to lay
                            // a bomb now, is worth less (frames of walking)
  int32_t GoodsValue;       // what a power-up is worth (frames of walking)
};

constexpr TStrengthTraits TraitsOf(TStrength s) {
  switch (s) {
    case TStrength::Easy:
      return {1000, 40, 100, 50, false, 0, 100};
    case TStrength::Normal:
      return {250, 12, 320, 12, true, 120, 220};
    default:
      return {0, 3, 600, 0, true, 300, 450};
  }
}

}  // namespace bb::bot
