#include "platform/surface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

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
[[gnu::always_inline]] inline void CopyKeyed(uint16_t* dst, const uint16_t* src, size_t n, uint16_t key) {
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
[[gnu::always_inline]] inline void CopyRow(uint16_t* dst, const uint16_t* src, size_t n) {
  if (n < kLanes || n > 64) {
    std::memcpy(dst, src, n * sizeof(uint16_t));
    return;
  }
  for (size_t i = 0; i + kLanes < n; i += kLanes) Store8(dst + i, Load8(src + i));
  Store8(dst + n - kLanes, Load8(src + n - kLanes));
}

// Sets dst[i] to value wherever mask[i] is not 0. Most of a line of text is the gaps between
// and above the strokes: eight pixels without ink are passed over without touching dst.
void FillMasked(uint16_t* dst, const uint8_t* mask, size_t n, uint16_t value) {
  using TBytes8 = uint8_t __attribute__((vector_size(8)));
  const TPixels8 v = TPixels8{} + value;
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    uint64_t any;
    std::memcpy(&any, mask + i, sizeof any);
    if (any == 0) continue;
    TBytes8 m8;
    std::memcpy(&m8, mask + i, sizeof m8);
    const TPixels8 set = TPixels8(__builtin_convertvector(m8, TPixels8) != 0);
    Store8(dst + i, (Load8(dst + i) & ~set) | (v & set));
  }
  for (; i < n; ++i)
    if (mask[i]) dst[i] = value;
}

// More real rectangles than this while an underlay is pending and the underlay is copied in
// at once: keeping track would cost more than it saves.
constexpr size_t kMaxRealAreas = 16;

bool Contains(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && inner.Right <= outer.Right && outer.Top <= inner.Top &&
         inner.Bottom <= outer.Bottom;
}

// Whether a and b together fill their bounding box exactly (one holds the other, or they meet
// or overlap along a whole side).
bool MakeOneRectangle(const TRect& a, const TRect& b) {
  if (Contains(a, b) || Contains(b, a)) return true;
  if (a.Left == b.Left && a.Right == b.Right) return a.Top <= b.Bottom && b.Top <= a.Bottom;
  if (a.Top == b.Top && a.Bottom == b.Bottom) return a.Left <= b.Right && b.Left <= a.Right;
  return false;
}

TRect Bounding(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

void TSurface::FillRowMasked(int32_t x, int32_t y, const uint8_t* mask, size_t n, uint16_t value) {
  if (underlay_ && n > 0)
    Reveal({std::max(x, 0), y, int32_t(std::min<int64_t>(int64_t(x) + int64_t(n), width_)), y + 1}, false);
  FillMasked(pixels_.data() + size_t(y) * size_t(width_) + size_t(x), mask, n, value);
}

void TSurface::Fill(uint16_t value) {
  underlay_.reset();  // nothing of it shows any more
  real_.clear();
  FillPixels(pixels_.data(), pixels_.size(), value);
}

void TSurface::FillRect(const TRect& rect, uint16_t value) {
  const int32_t left = std::max<int32_t>(rect.Left, 0), right = std::min(rect.Right, width_);
  const int32_t top = std::max<int32_t>(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  if (underlay_ && left < right && top < bottom) Reveal({left, top, right, bottom}, true);
  for (int32_t y = top; y < bottom; ++y) {
    uint16_t* row = pixels_.data() + size_t(y) * size_t(width_);
    FillPixels(row + left, size_t(std::max(left, right) - left), value);
  }
}

void TSurface::DrawWhole(std::shared_ptr<const TSurface> source) {
  if (!source || source.get() == this) return;  // a surface drawn whole onto itself is unchanged
  if (source->width_ != width_ || source->height_ != height_ || Empty()) {
    Draw(0, 0, *source, {0, 0, source->width_, source->height_}, std::nullopt);
    return;
  }
  source->Settle();
  underlay_ = std::move(source);
  real_.clear();
}

void TSurface::Reveal(TRect area, bool overwrite) {
  for (const TRect& real : real_)
    if (Contains(real, area)) return;
  if (!overwrite) {
    // Whole rows: what is copied in now would be copied when settling anyway, and bands of
    // whole rows merge into few rectangles.
    area = {0, area.Top, width_, area.Bottom};
    CopyUnderlayOutside(area);
  }
  AddReal(area);
  if (real_.size() > kMaxRealAreas) SettleUnderlay();
}

void TSurface::AddReal(TRect area) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < real_.size(); ++i)
      if (MakeOneRectangle(real_[i], area)) {
        area = Bounding(real_[i], area);
        real_.erase(real_.begin() + std::ptrdiff_t(i));
        merged = true;
        break;
      }
  }
  real_.push_back(area);
}

void TSurface::CopyUnderlayOutside(const TRect& area) const {
  // Bands of rows across which the same real rectangles cover the same columns.
  std::array<int32_t, 2 * (kMaxRealAreas + 1) + 2> cuts{};
  size_t cutCount = 0;
  cuts[cutCount++] = area.Top;
  cuts[cutCount++] = area.Bottom;
  for (const TRect& real : real_)
    for (const int32_t y : {real.Top, real.Bottom})
      if (y > area.Top && y < area.Bottom) cuts[cutCount++] = y;
  std::sort(cuts.begin(), cuts.begin() + std::ptrdiff_t(cutCount));
  const size_t stride = size_t(width_);
  for (size_t band = 0; band + 1 < cutCount; ++band) {
    const int32_t top = cuts[band], bottom = cuts[band + 1];
    if (top == bottom) continue;
    std::array<std::pair<int32_t, int32_t>, kMaxRealAreas + 1> covered{};
    size_t coveredCount = 0;
    for (const TRect& real : real_)
      if (real.Top <= top && bottom <= real.Bottom && real.Left < area.Right && area.Left < real.Right)
        covered[coveredCount++] = {std::max(real.Left, area.Left), std::min(real.Right, area.Right)};
    std::sort(covered.begin(), covered.begin() + std::ptrdiff_t(coveredCount));
    const auto copy = [&](int32_t left, int32_t right) {
      if (left >= right) return;
      for (int32_t y = top; y < bottom; ++y) {
        const size_t at = size_t(y) * stride + size_t(left);
        std::memcpy(pixels_.data() + at, underlay_->pixels_.data() + at, size_t(right - left) * sizeof(uint16_t));
      }
    };
    int32_t x = area.Left;
    for (size_t i = 0; i < coveredCount; ++i) {
      copy(x, covered[i].first);
      x = std::max(x, covered[i].second);
    }
    copy(x, area.Right);
  }
}

void TSurface::SettleUnderlay() const {
  CopyUnderlayOutside({0, 0, width_, height_});
  underlay_.reset();
  real_.clear();
}

bool TSurface::operator==(const TSurface& other) const {
  Settle();
  other.Settle();
  return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

TSurface::TClip TSurface::Clip(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect) const {
  if (x > width_ || y > height_) return {};
  // Work in 64 bits so that no int32 position or rectangle can overflow while clipping.
  TClip c;
  c.Left = std::max<int64_t>(srcRect.Left, 0);
  c.Top = std::max<int64_t>(srcRect.Top, 0);
  c.Right = std::min<int64_t>(srcRect.Right, source.width_);
  c.Bottom = std::min<int64_t>(srcRect.Bottom, source.height_);
  c.X = int64_t(x) + (c.Left - srcRect.Left);
  c.Y = int64_t(y) + (c.Top - srcRect.Top);
  if (c.X < 0) { c.Left -= c.X; c.X = 0; }
  if (c.Y < 0) { c.Top -= c.Y; c.Y = 0; }
  c.Right = std::min<int64_t>(c.Right, c.Left + (width_ - c.X));
  c.Bottom = std::min<int64_t>(c.Bottom, c.Top + (height_ - c.Y));
  return c;
}

void TSurface::Draw(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect,
                    std::optional<uint16_t> key) {
  source.Settle();  // also this surface's own underlay when it draws from itself
  const TClip c = Clip(x, y, source, srcRect);
  if (c.Empty()) return;
  if (underlay_)
    Reveal({int32_t(c.X), int32_t(c.Y), int32_t(c.X + (c.Right - c.Left)), int32_t(c.Y + (c.Bottom - c.Top))}, !key);
  // Row pointers are stepped, not recomputed: the stores may alias anything, so a row loop that
  // reads the surfaces' fields reloads them on every row, which showed in every sprite's cost.
  const size_t w = size_t(c.Right - c.Left), srcStride = size_t(source.width_), dstStride = size_t(width_);
  const uint16_t* src = source.pixels_.data() + size_t(c.Top) * srcStride + size_t(c.Left);
  uint16_t* dst = pixels_.data() + size_t(c.Y) * dstStride + size_t(c.X);
  const uint16_t* const end = src + size_t(c.Bottom - c.Top) * srcStride;
  if (!key) {
    for (; src != end; src += srcStride, dst += dstStride) CopyRow(dst, src, w);
  } else {
    const uint16_t k = *key;
    for (; src != end; src += srcStride, dst += dstStride) CopyKeyed(dst, src, w, k);
  }
}

void TSurface::DrawKeyedRows(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect, uint16_t key,
                             const TKeyedRow* rows) {
  source.Settle();
  const TClip c = Clip(x, y, source, srcRect);
  if (c.Empty()) return;
  if (underlay_)
    Reveal({int32_t(c.X), int32_t(c.Y), int32_t(c.X + (c.Right - c.Left)), int32_t(c.Y + (c.Bottom - c.Top))}, false);
  const size_t srcStride = size_t(source.width_), dstStride = size_t(width_);
  const uint16_t* src = source.pixels_.data() + size_t(c.Top) * srcStride + size_t(c.Left);
  uint16_t* dst = pixels_.data() + size_t(c.Y) * dstStride + size_t(c.X);
  // The rows' columns counted from the clipped left edge.
  const int64_t shift = int64_t(srcRect.Left) - c.Left, width = c.Right - c.Left;
  const TKeyedRow* row = rows + (c.Top - srcRect.Top);
  const TKeyedRow* const end = row + (c.Bottom - c.Top);
  for (; row != end; ++row, src += srcStride, dst += dstStride) {
    const int64_t first = std::max<int64_t>(0, shift + row->First);
    const int64_t last = std::min<int64_t>(width, shift + row->Last);
    if (first >= last) continue;
    if (row->Solid) {
      CopyRow(dst + first, src + first, size_t(last - first));
    } else {
      CopyKeyed(dst + first, src + first, size_t(last - first), key);
    }
  }
}

void TSurface::CopyFrom(const TSurface& source) {
  if (source.width_ != width_ || source.height_ != height_) {
    *this = source;
    return;
  }
  if (&source == this) return;
  source.Settle();
  underlay_.reset();
  real_.clear();
  std::memcpy(pixels_.data(), source.pixels_.data(), pixels_.size() * sizeof(uint16_t));
}

}  // namespace bb
