#include "platform/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The blits are built twice on x86-64, for processors with AVX2 and for the rest; the loader
// picks one when the program starts. Not with clang (the fuzzing build): it calls such a
// function under another symbol than the one made from a plain declaration in other files.
#if defined(__x86_64__) && !defined(__clang__)
#define BB_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define BB_WIDE_VECTORS
#endif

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

// Where the row steps go on after a first step of 8 pixels at dst: at the first 16-byte boundary
// past dst. A 16-byte store that straddles a boundary costs about two, and a picture drawn at
// an x that is not a multiple of 8 would straddle with every step; the steps that overlap the
// first write the same pixels again.
size_t AlignedAfterFirst(const uint16_t* dst) {
  return kLanes - ((reinterpret_cast<uintptr_t>(dst) / sizeof(uint16_t)) & (kLanes - 1));
}

// Copies n pixels, leaving out those equal to key: where the source has the key, dst keeps its
// own pixel, chosen by a mask rather than a branch. A row of 8 or more is done in steps of 8
// with its first and last 8 pixels as steps of their own, which may overlap the others: they
// give the same pixels again. Those two are worked out before anything is stored, as a load
// from where a store of a different span has just gone stalls until the store is done.
[[gnu::always_inline]] inline void CopyKeyed(uint16_t* dst, const uint16_t* src, size_t n,
                                             uint16_t key) {
  if (n < kLanes) {
    for (size_t i = 0; i < n; ++i)
      if (src[i] != key) dst[i] = src[i];
    return;
  }
  const TPixels8 k = TPixels8{} + key;
  const auto blend = [&](size_t i) {
    const TPixels8 s = Load8(src + i);
    const TPixels8 keep = TPixels8(s == k);  // all ones where the source is the key
    return (Load8(dst + i) & keep) | (s & ~keep);
  };
  const TPixels8 head = blend(0), tail = blend(n - kLanes);
  for (size_t i = AlignedAfterFirst(dst); i + kLanes < n; i += kLanes) Store8(dst + i, blend(i));
  Store8(dst, head);
  Store8(dst + n - kLanes, tail);
}

// Sixteen pixels: one register where the processor has 32-byte vectors, two elsewhere.
using TPixels16 = uint16_t __attribute__((vector_size(32)));
constexpr size_t kWideLanes = 16;

[[gnu::always_inline]] inline void Copy16(uint16_t* dst, const uint16_t* src) {
  TPixels16 v;
  std::memcpy(&v, src, sizeof v);
  std::memcpy(dst, &v, sizeof v);
}

// A plain copy of one row. Sprite rows are short (40-odd pixels), where a call to memcpy costs
// more than the copy itself.
[[gnu::always_inline]] inline void CopyRow(uint16_t* dst, const uint16_t* src, size_t n) {
  if (n < kLanes || n > 64) {
    std::memcpy(dst, src, n * sizeof(uint16_t));
    return;
  }
  if (n >= kWideLanes) {
    for (size_t i = 0; i + kWideLanes < n; i += kWideLanes) Copy16(dst + i, src + i);
    Copy16(dst + n - kWideLanes, src + n - kWideLanes);
    return;
  }
  Store8(dst, Load8(src));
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

}  // namespace

TRect TSurface::Limits() const {
  TRect r{0, 0, width_, height_};
  if (state_.Clip) {
    r = {std::max(r.Left, state_.Clip->Left), std::max(r.Top, state_.Clip->Top),
         std::min(r.Right, state_.Clip->Right), std::min(r.Bottom, state_.Clip->Bottom)};
  }
  return r;
}

void TSurface::Widen(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  if (right <= left || bottom <= top) return;
  TRect& r = *state_.Tracked;
  const bool empty = r.Right <= r.Left || r.Bottom <= r.Top;
  // The values come from rectangles clipped to the surface: they fit in 32 bits.
  r = empty ? TRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)}
            : TRect{std::min(r.Left, int32_t(left)), std::min(r.Top, int32_t(top)),
                    std::max(r.Right, int32_t(right)), std::max(r.Bottom, int32_t(bottom))};
}

void TSurface::Note(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  if (right <= left || bottom <= top) return;
  const TRect r{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  std::vector<TRect>& record = state_.Record;
  // Text comes a pixel row at a time and a sprite's mending inside what it drew: a row that
  // continues the last area joins it, and an area inside one of the last few adds nothing.
  if (!record.empty()) {
    TRect& last = record.back();
    if (last.Left == r.Left && last.Right == r.Right && r.Top <= last.Bottom &&
        r.Bottom >= last.Top) {
      last.Top = std::min(last.Top, r.Top);
      last.Bottom = std::max(last.Bottom, r.Bottom);
      return;
    }
    const size_t from = record.size() > 4 ? record.size() - 4 : 0;
    for (size_t i = from; i < record.size(); ++i) {
      const TRect& a = record[i];
      if (a.Left <= r.Left && a.Top <= r.Top && a.Right >= r.Right && a.Bottom >= r.Bottom) return;
    }
  }
  // So many areas that putting them back would cost more than the whole: count it all lost.
  constexpr size_t kMaxAreas = 1024;
  if (record.size() >= kMaxAreas) {
    state_.Lose();
    return;
  }
  record.push_back(r);
}

void TSurface::StartRecord(const void* owner, int64_t generation) {
  state_.RecordOwner = owner;
  state_.RecordGeneration = generation;
  state_.Record.clear();
}

bool TSurface::TakeRecord(const void* owner, int64_t generation, std::vector<TRect>& areas) {
  const bool kept = owner && state_.RecordOwner == owner && state_.RecordGeneration == generation;
  state_.Lose();
  if (!kept) return false;
  areas.clear();
  areas.swap(state_.Record);
  return true;
}

void TSurface::FillRowMasked(int32_t x, int32_t y, const uint8_t* mask, size_t n, uint16_t value) {
  if (!state_.Clip) {
    FillMasked(pixels_.data() + size_t(y) * size_t(width_) + size_t(x), mask, n, value);
    Touched(x, y, int64_t(x) + int64_t(n), int64_t(y) + 1);
    return;
  }
  const TRect limits = Limits();
  if (y < limits.Top || y >= limits.Bottom) return;
  const int64_t first = std::max<int64_t>(x, limits.Left);
  const int64_t last = std::min<int64_t>(int64_t(x) + int64_t(n), limits.Right);
  if (first >= last) return;
  FillMasked(pixels_.data() + size_t(y) * size_t(width_) + size_t(first), mask + (first - x),
             size_t(last - first), value);
  Touched(first, y, last, int64_t(y) + 1);
}

void TSurface::Fill(uint16_t value) {
  if (state_.Clip) {
    FillRect(*state_.Clip, value);
    return;
  }
  FillPixels(pixels_.data(), pixels_.size(), value);
  Touched(0, 0, width_, height_);
}

void TSurface::FillRect(const TRect& rect, uint16_t value) {
  const TRect limits = Limits();
  const int32_t left = std::max(rect.Left, limits.Left), right = std::min(rect.Right, limits.Right);
  const int32_t top = std::max(rect.Top, limits.Top), bottom = std::min(rect.Bottom, limits.Bottom);
  if (left >= right || top >= bottom) return;
  for (int32_t y = top; y < bottom; ++y) {
    uint16_t* row = pixels_.data() + size_t(y) * size_t(width_);
    FillPixels(row + left, size_t(right - left), value);
  }
  Touched(left, top, right, bottom);
}

TSurface::TClip TSurface::Clip(int32_t x, int32_t y, const TSurface& source,
                               const TRect& srcRect) const {
  if (x > width_ || y > height_) return {};
  // Work in 64 bits so that no int32 position or rectangle can overflow while clipping.
  TClip c;
  c.Left = std::max<int64_t>(srcRect.Left, 0);
  c.Top = std::max<int64_t>(srcRect.Top, 0);
  c.Right = std::min<int64_t>(srcRect.Right, source.width_);
  c.Bottom = std::min<int64_t>(srcRect.Bottom, source.height_);
  c.X = int64_t(x) + (c.Left - srcRect.Left);
  c.Y = int64_t(y) + (c.Top - srcRect.Top);
  const TRect limits = Limits();
  if (c.X < limits.Left) {
    c.Left += limits.Left - c.X;
    c.X = limits.Left;
  }
  if (c.Y < limits.Top) {
    c.Top += limits.Top - c.Y;
    c.Y = limits.Top;
  }
  c.Right = std::min<int64_t>(c.Right, c.Left + (limits.Right - c.X));
  c.Bottom = std::min<int64_t>(c.Bottom, c.Top + (limits.Bottom - c.Y));
  if (!c.Empty()) Touched(c.X, c.Y, c.X + (c.Right - c.Left), c.Y + (c.Bottom - c.Top));
  return c;
}

BB_WIDE_VECTORS void TSurface::Draw(int32_t x, int32_t y, const TSurface& source,
                                    const TRect& srcRect, std::optional<uint16_t> key) {
  const TClip c = Clip(x, y, source, srcRect);
  if (c.Empty()) return;
  // Row pointers are stepped, not recomputed: the stores may alias anything, so a row loop that
  // reads the surfaces' fields reloads them on every row, which showed in every sprite's cost.
  const size_t w = size_t(c.Right - c.Left), srcStride = size_t(source.width_),
               dstStride = size_t(width_);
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

BB_WIDE_VECTORS void TSurface::DrawKeyedRows(int32_t x, int32_t y, const TSurface& source,
                                             const TRect& srcRect, uint16_t key,
                                             const TKeyedRow* rows) {
  const TClip c = Clip(x, y, source, srcRect);
  if (c.Empty()) return;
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
    *this = source;  // the drawing state stays this surface's
  } else {
    std::memcpy(pixels_.data(), source.pixels_.data(), pixels_.size() * sizeof(uint16_t));
  }
  Touched(0, 0, width_, height_);
}

}  // namespace bb
