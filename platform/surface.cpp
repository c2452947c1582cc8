#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace bb {

TSurface::TSurface(int32_t width, int32_t height)
    : width_(std::max<int32_t>(width, 0)),
      height_(std::max<int32_t>(height, 0)),
      pixels_(size_t(width_) * size_t(height_), 0) {}

namespace {

// Eight pixels at a time, in the compiler's portable vector types: plain loops over 16-bit
// pixels stay scalar at -O2 (a keyed copy may not write the pixels it keeps, and a fill of a
// run-time value is not turned into memset), and they were the biggest cost of a frame.
using TPixels8 = uint16_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 8;

TPixels8 Load8(const uint16_t* p) {
  TPixels8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store8(uint16_t* p, TPixels8 v) { std::memcpy(p, &v, sizeof v); }

void FillPixels(uint16_t* dst, size_t n, uint16_t value) {
  // Every frame starts with a clear to black: a value whose two bytes agree is one memset.
  if (uint8_t(value) == uint8_t(value >> 8)) {
    if (n) std::memset(dst, uint8_t(value), n * sizeof(uint16_t));
    return;
  }
  const TPixels8 v = TPixels8{} + value;
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) Store8(dst + i, v);
  for (; i < n; ++i) dst[i] = value;
}

// Copies n pixels, leaving out those equal to key: where the source has the key, dst keeps its
// own pixel, chosen by a mask rather than a branch. A row of 8 or more ends with one step over
// its last 8 pixels: going over some of them twice gives the same pixels.
void CopyKeyed(uint16_t* dst, const uint16_t* src, size_t n, uint16_t key) {
  const TPixels8 k = TPixels8{} + key;
  const auto step = [&](size_t i) {
    const TPixels8 s = Load8(src + i);
    const TPixels8 keep = TPixels8(s == k);  // all ones where the source is the key
    Store8(dst + i, (Load8(dst + i) & keep) | (s & ~keep));
  };
  if (n < kLanes) {
    for (size_t i = 0; i < n; ++i)
      if (src[i] != key) dst[i] = src[i];
    return;
  }
  for (size_t i = 0; i + kLanes < n; i += kLanes) step(i);
  step(n - kLanes);
}

// A plain copy of one row. Sprite rows are short (40-odd pixels), where a call to memcpy costs
// more than the copy itself.
void CopyRow(uint16_t* dst, const uint16_t* src, size_t n) {
  if (n < kLanes || n > 64) {
    std::memcpy(dst, src, n * sizeof(uint16_t));
    return;
  }
  for (size_t i = 0; i + kLanes < n; i += kLanes) Store8(dst + i, Load8(src + i));
  Store8(dst + n - kLanes, Load8(src + n - kLanes));
}

// Sets dst[i] to value wherever mask[i] is not 0.
void FillMasked(uint16_t* dst, const uint8_t* mask, size_t n, uint16_t value) {
  using TBytes8 = uint8_t __attribute__((vector_size(8)));
  const TPixels8 v = TPixels8{} + value;
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    TBytes8 m8;
    std::memcpy(&m8, mask + i, sizeof m8);
    const TPixels8 set = TPixels8(__builtin_convertvector(m8, TPixels8) != 0);
    Store8(dst + i, (Load8(dst + i) & ~set) | (v & set));
  }
  for (; i < n; ++i)
    if (mask[i]) dst[i] = value;
}

}  // namespace

void TSurface::FillRowMasked(int32_t x, int32_t y, const uint8_t* mask, size_t n, uint16_t value) {
  FillMasked(pixels_.data() + size_t(y) * size_t(width_) + size_t(x), mask, n, value);
}

void TSurface::Fill(uint16_t value) { FillPixels(pixels_.data(), pixels_.size(), value); }

void TSurface::FillRect(const TRect& rect, uint16_t value) {
  const int32_t left = std::max<int32_t>(rect.Left, 0), right = std::min(rect.Right, width_);
  const int32_t top = std::max<int32_t>(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  for (int32_t y = top; y < bottom; ++y) {
    uint16_t* row = pixels_.data() + size_t(y) * size_t(width_);
    FillPixels(row + left, size_t(std::max(left, right) - left), value);
  }
}

void TSurface::Draw(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect,
                    std::optional<uint16_t> key) {
  if (x > width_ || y > height_) return;
  // Work in 64 bits so that no int32 position or rectangle can overflow while clipping.
  int64_t sl = std::max<int64_t>(srcRect.Left, 0), st = std::max<int64_t>(srcRect.Top, 0);
  int64_t sr = std::min<int64_t>(srcRect.Right, source.width_);
  int64_t sb = std::min<int64_t>(srcRect.Bottom, source.height_);
  int64_t dx = int64_t(x) + (sl - srcRect.Left), dy = int64_t(y) + (st - srcRect.Top);
  if (dx < 0) { sl -= dx; dx = 0; }
  if (dy < 0) { st -= dy; dy = 0; }
  sr = std::min<int64_t>(sr, sl + (width_ - dx));
  sb = std::min<int64_t>(sb, st + (height_ - dy));
  if (sr <= sl || sb <= st) return;
  const size_t w = size_t(sr - sl);
  for (int64_t row = st; row < sb; ++row) {
    const uint16_t* src = source.pixels_.data() + size_t(row) * size_t(source.width_) + size_t(sl);
    uint16_t* dst = pixels_.data() + size_t(dy + (row - st)) * size_t(width_) + size_t(dx);
    if (!key) {
      CopyRow(dst, src, w);
    } else {
      CopyKeyed(dst, src, w, *key);
    }
  }
}

void TSurface::CopyFrom(const TSurface& source) {
  if (source.width_ != width_ || source.height_ != height_) {
    *this = source;
    return;
  }
  std::memcpy(pixels_.data(), source.pixels_.data(), pixels_.size() * sizeof(uint16_t));
}

}  // namespace bb
