#pragma once
// Integer rectangles and points in pixels. A rectangle covers Left <= x < Right and
// Top <= y < Bottom.
#include <cstdint>

namespace bb {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// Strict overlap: rectangles that only touch along an edge or a corner do not overlap.
constexpr bool Overlaps(const TRect& a, const TRect& b) {
  return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

// Point-in-rectangle: Left <= x < Right and Top <= y < Bottom.
constexpr bool Contains(const TRect& r, int32_t x, int32_t y) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

}  // namespace bb
