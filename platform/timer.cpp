#include "platform/timer.h"

#include <algorithm>
#include <limits>

namespace bb {

namespace {

// a / b rounded to the nearest whole number, ties to the even neighbour (b > 0).
uint64_t DivideRoundHalfEven(uint64_t a, uint64_t b) {
  const uint64_t quotient = a / b, remainder = a % b;
  if (remainder * 2 > b || (remainder * 2 == b && (quotient & 1))) return quotient + 1;
  return quotient;
}

}  // namespace

void TFrameTimer::Reset(uint32_t now) {
  lastTick_ = now;
  fpsBase_ = now;
  fpsTicks_ = 0;
}

void TFrameTimer::ResetDue(uint32_t now) {
  Reset(now);
  lastTick_ = now - std::max<uint32_t>(Interval, 1);
}

// Every difference below is taken in unsigned 32-bit arithmetic, so the clock's wrap at 2^32
// is just another millisecond.
bool TFrameTimer::Due(uint32_t now) const { return uint32_t(now - lastTick_) >= Interval; }

uint32_t TFrameTimer::WaitTime(uint32_t now) const {
  const uint32_t elapsed = now - lastTick_;
  return elapsed >= Interval ? 0 : Interval - elapsed;
}

int32_t TFrameTimer::Tick(uint32_t now) {
  const uint32_t elapsed = now - lastTick_;
  lastTick_ = now;
  const uint32_t lag = std::max<uint32_t>(elapsed / std::max<uint32_t>(Interval, 1), 1);

  ++fpsTicks_;
  const uint32_t measured = now - fpsBase_;
  if (measured >= 1000) {
    fps_ = int32_t(std::min<uint64_t>(DivideRoundHalfEven(uint64_t(fpsTicks_) * 1000, measured),
                                      std::numeric_limits<int32_t>::max()));
    fpsTicks_ = 0;
    fpsBase_ = now;
  }
  return int32_t(std::min<uint32_t>(lag, std::numeric_limits<int32_t>::max()));
}

}  // namespace bb
