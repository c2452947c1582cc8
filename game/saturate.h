#pragma once
// Counters that power-ups and fire change without bound: they stick at the int32 limits instead
// of wrapping over.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace bb {

// a + b, held within the int32 range.
constexpr int32_t SaturatedAdd(int32_t a, int64_t b) {
  const int64_t sum = int64_t(a) + std::clamp<int64_t>(b, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max());
  return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

}  // namespace bb
