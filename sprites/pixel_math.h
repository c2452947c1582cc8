#pragma once
// Turning positions held as doubles into pixels. Game code may move a sprite anywhere (a wrapped
// tile can sit far off screen), so every conversion saturates instead of overflowing.
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/geometry.h"

namespace bb {

// v truncated toward zero, saturated to the int32 range; NaN gives 0.
inline int32_t TruncToPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

// v saturated to the int32 range.
constexpr int32_t ClampToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

// The rectangle of a w x h box whose top-left corner is (x, y), saturated.
constexpr TRect BoxAt(int64_t x, int64_t y, int64_t w, int64_t h) {
  return {ClampToInt32(x), ClampToInt32(y), ClampToInt32(x + w), ClampToInt32(y + h)};
}

}  // namespace bb
