#include "game/random.h"

#include <limits>
#include <string>

#include "platform/errors.h"

namespace bb {

void TRandom::Seed(uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

int32_t TRandom::UniformBelow(int32_t n) {
  if (n < 1)
    throw ERangeError("Random range must hold at least one value (n = " + std::to_string(n) + ")");
  if (!scripted_.empty()) {
    const int32_t result = scripted_.front();
    scripted_.pop_front();
    if (result < 0 || result >= n)
      throw ERangeError("Scripted random result " + std::to_string(result) + " is outside 0.." +
                        std::to_string(n - 1));
    return result;
  }
  // Rejection sampling over the engine's raw 64-bit output: unbiased, and the same on every
  // standard library because mt19937_64's output is fixed by the standard (the library's
  // distributions are not).
  const uint64_t range = uint64_t(n);
  const uint64_t limit =
      std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % range;
  uint64_t value;
  do value = engine_();
  while (value >= limit);
  return int32_t(value % range);
}

}  // namespace bb
