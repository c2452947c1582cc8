#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace bb {

TSurface::TSurface(int32_t width, int32_t height)
    : width_(std::max<int32_t>(width, 0)),
      height_(std::max<int32_t>(height, 0)),
      pixels_(size_t(width_) * size_t(height_), 0) {}

void TSurface::Fill(uint16_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

void TSurface::FillRect(const TRect& rect, uint16_t value) {
  const int32_t left = std::max<int32_t>(rect.Left, 0), right = std::min(rect.Right, width_);
  const int32_t top = std::max<int32_t>(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  for (int32_t y = top; y < bottom; ++y) {
    uint16_t* row = pixels_.data() + size_t(y) * size_t(width_);
    std::fill(row + left, row + std::max(left, right), value);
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
      std::memcpy(dst, src, w * sizeof(uint16_t));
    } else {
      const uint16_t k = *key;
      for (size_t i = 0; i < w; ++i)
        if (src[i] != k) dst[i] = src[i];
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
