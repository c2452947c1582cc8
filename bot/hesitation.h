#pragma once
// How long the computer stands and thinks before it commits, as a person does: a bomb is laid
// only once it has stood ready to lay it for its strength's hesitation, and a walk to a goal
// chosen while it stood at rest on a cell, out of any fire's way, begins only after as long
// (once a rest: a goal chosen again meanwhile does not start the pause over). Fleeing fire
// never waits.
#include <cstdint>

namespace bb::bot {

class THesitation {
 public:
  explicit THesitation(int32_t frames) : frames_(frames) {}

  // Whether to lay the bomb now, standing ready to lay it on cell in this tick.
  bool LayNow(int64_t tick, int32_t cell);
  // Whether to stand still this tick rather than walk toward goal: moving is what the way asks,
  // atRest that the body rests on a cell out of all fire for good.
  bool Holds(int64_t tick, int32_t goal, bool moving, bool atRest);

 private:
  int32_t frames_;
  int32_t readyCell_ = -1;
  int64_t readySince_ = 0, readyLast_ = -2;
  int32_t goal_ = -1;
  int64_t holdUntil_ = 0;
  bool wasMoving_ = true;
  bool heldThisRest_ = false;
};

}  // namespace bb::bot
