#include "game/match_snapshot.h"

namespace bb {

void TMatchSnapshot::Save(TMatch& match) {
  world_.Save(match);
  now_ = match.now_;
  ticks_ = match.ticks_;
  random_ = match.random_;
}

void TMatchSnapshot::Restore(TMatch& match) const {
  world_.Restore(match);
  match.now_ = now_;
  match.ticks_ = ticks_;
  match.random_ = random_;
}

uint64_t TMatchSnapshot::Checksum() const {
  // The generator's state shows in its next roll (drawn from a copy).
  TRandom next = random_;
  uint64_t sum = world_.Checksum();
  for (uint64_t v : {uint64_t(now_), uint64_t(ticks_), uint64_t(next.UniformBelow(INT32_MAX))})
    sum = (sum ^ v) * 0x100000001b3ull;
  return sum;
}

}  // namespace bb
