/*
 * Times two independent pauses by comparing the caller's tick with remembered ones.
 */
#include "bot/hesitation.h"

namespace bb::bot {

bool THesitation::LayNow(int64_t tick, int32_t cell) {
  // A skipped tick restarts the wait; with frames_ 3, ready since 10 lays at 13.
  if (cell != readyCell_ || tick != readyLast_ + 1) {
    readyCell_ = cell;
    readySince_ = tick;
  }
  readyLast_ = tick;
  return tick - readySince_ >= frames_;
}

bool THesitation::Holds(int64_t tick, int32_t goal, bool moving, bool atRest) {
  if (wasMoving_) heldThisRest_ = false;
  if (goal != goal_) {
    goal_ = goal;
    if (!wasMoving_ && atRest && !heldThisRest_) {
      holdUntil_ = tick + frames_;
      heldThisRest_ = true;
    }
  }
  const bool hold = moving && atRest && tick < holdUntil_;
  // A held tick counts as rest, so a changed goal cannot rearm the pause.
  wasMoving_ = moving && !hold;
  return hold;
}

}  // namespace bb::bot
