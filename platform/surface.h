#pragma once
// A 16-bit RGB565 pixel surface in memory: the display's back buffer and every image's
// drawing copy. Drawing between surfaces is a clipped rectangle copy, optionally leaving out
// the source pixels that equal a colour key.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace bb {

// Where one row of a keyed picture shows anything, counted from the row's start: every pixel
// before First and from Last on is the key, and when Solid none between them is. Pictures with
// a key are mostly one solid run per row, which a plain copy draws.
struct TKeyedRow {
  int32_t First = 0;
  int32_t Last = 0;
  bool Solid = false;
};

class TSurface {
 public:
  TSurface() = default;
  // A surface of the given size, all pixels 0 (black). Sizes below 0 count as 0.
  TSurface(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Pixels row by row, Width() pixels a row, no padding.
  uint16_t* Pixels() { return pixels_.data(); }
  const uint16_t* Pixels() const { return pixels_.data(); }
  uint16_t Pixel(int32_t x, int32_t y) const {
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
  }
  void SetPixel(int32_t x, int32_t y, uint16_t value) {
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = value;
  }

  // Fills the whole surface with one pixel value.
  void Fill(uint16_t value);
  // Fills the part of rect that lies on the surface.
  void FillRect(const TRect& rect, uint16_t value);

  // Sets the n pixels from (x, y) rightwards to value wherever mask (n bytes) is not 0: text
  // drawn from its coverage. The run must lie within one row of the surface.
  void FillRowMasked(int32_t x, int32_t y, const uint8_t* mask, size_t n, uint16_t value);

  // Copies source's rectangle srcRect with its top-left corner at (x, y), clipped to the source
  // and to this surface (any edge, no overflow for any int32 input). With a key, source pixels
  // equal to it are left out. Nothing is drawn when x > Width() or y > Height().
  void Draw(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect,
            std::optional<uint16_t> key);

  // The same pixels as Draw with key, from what is known of the source's rows: rows[r] describes
  // source row srcRect.Top + r from column srcRect.Left, for every row of srcRect (the caller
  // vouches that it matches the source). Solid runs are plain copies; the margins are skipped.
  void DrawKeyedRows(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect,
                     uint16_t key, const TKeyedRow* rows);

  // Replaces the content with a same-sized copy of source (a plain memcpy).
  void CopyFrom(const TSurface& source);

  bool operator==(const TSurface& other) const = default;

 private:
  // The part of source's srcRect that lands on this surface drawn at (x, y): source columns
  // [Left, Right) and rows [Top, Bottom), the first of them at (X, Y) here.
  struct TClip {
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0, X = 0, Y = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
  };
  TClip Clip(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint16_t> pixels_;
};

}  // namespace bb
