#include "game/match_snapshot.h"

namespace bb {

void TMatchSnapshot::Save(TMatch& match) {
  world_.Save(match);
  now_ = match.now_;
  ticks_ = match.ticks_;
  random_ = match.random_;
  stats_ = match.FStats;
}

void TMatchSnapshot::Restore(TMatch& match) const {
  world_.Restore(match);
  match.now_ = now_;
  match.ticks_ = ticks_;
  match.random_ = random_;
  match.FStats = stats_;
}

namespace {

// The world's sum with the clock, the tick count and the generator's state, which shows in its
// next roll (drawn from a copy).
uint64_t WithClock(uint64_t sum, uint32_t now, int64_t ticks, TRandom next) {
  for (uint64_t v : {uint64_t(now), uint64_t(ticks), uint64_t(next.UniformBelow(INT32_MAX))})
    sum = (sum ^ v) * 0x100000001b3ull;
  return sum;
}

}  // namespace

uint64_t TMatchSnapshot::Checksum() const {
  return WithClock(world_.Checksum(), now_, ticks_, random_);
}

uint64_t MatchChecksum(TMatch& match) {
  return WithClock(WorldChecksum(match), match.now_, match.ticks_, match.random_);
}

}  // namespace bb
