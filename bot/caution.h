#pragma once
// How close to fire the computer dares to cut it, by its strength: the margins of the danger map
// it walks by, the ones it falls back on when no way keeps those, and the wider ones it asks of
// a way out before it lays a bomb (wider than those it walks by, so that a bomb laid never leaves
// it a way out only to the frame).
#include <algorithm>

#include "bot/bomb_check.h"
#include "bot/danger.h"
#include "bot/strength.h"

namespace bb::bot {

constexpr TDangerMargins WalkMargins(const TStrengthTraits& t) {
  return {t.CautionFrames, (t.CautionFrames + 1) / 2};
}

constexpr TDangerMargins LastMomentMargins(const TStrengthTraits& t) {
  return {t.LastMomentFrames, (t.LastMomentFrames + 1) / 2};
}

constexpr TDangerMargins LayMargins(const TStrengthTraits& t) {
  const TDangerMargins walk = WalkMargins(t);
  return {std::max(kLayMargins.Before, walk.Before + 6), std::max(kLayMargins.After, walk.After)};
}

}  // namespace bb::bot
