#pragma once
// A 16-bit RGB565 pixel surface in memory: the display's back buffer and every image's
// drawing copy. Drawing between surfaces is a clipped rectangle copy, optionally leaving out
// the source pixels that equal a colour key.
//
// A picture drawn over the whole surface with DrawWhole is not copied at once: the surface keeps
// it as an underlay, with the rectangles drawn over it since, and copies in only what nothing
// covers, when its pixels are next read (Pixels, Pixel, comparing, drawing from it) or blended
// with. A frame that starts with a full-screen background and covers most of it with opaque
// scenery so copies the background only where it shows. Reading a surface may therefore write
// to it, even through const: a surface is for one thread at a time.
#include <cstdint>
#include <memory>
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
  // Pixels row by row, Width() pixels a row, no padding. What the pointer shows is current until
  // the next drawing call on the surface.
  uint16_t* Pixels() {
    Settle();
    return pixels_.data();
  }
  const uint16_t* Pixels() const {
    Settle();
    return pixels_.data();
  }
  uint16_t Pixel(int32_t x, int32_t y) const {
    Settle();
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
  }
  void SetPixel(int32_t x, int32_t y, uint16_t value) {
    Settle();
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
  void DrawKeyedRows(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect, uint16_t key,
                     const TKeyedRow* rows);

  // The same pixels as Draw(0, 0, *source, its whole rectangle, no key); when source has this
  // surface's size the copy is put off (see the top of this file). Nothing for no source.
  void DrawWhole(std::shared_ptr<const TSurface> source);

  // Replaces the content with a same-sized copy of source (a plain memcpy).
  void CopyFrom(const TSurface& source);

  // Same size and same pixels.
  bool operator==(const TSurface& other) const;

 private:
  // Copies in what of a pending underlay is still to be copied, and lets go of it.
  void Settle() const {
    if (underlay_) SettleUnderlay();
  }
  void SettleUnderlay() const;
  // Before a drawing call writes into area (on the surface, not empty) while an underlay is
  // pending: makes the area's pixels real, copying the underlay in where they are not yet, unless
  // the call overwrites all of them.
  void Reveal(TRect area, bool overwrite);
  // Copies the underlay into area except where a real rectangle covers it.
  void CopyUnderlayOutside(const TRect& area) const;
  void AddReal(TRect area);

  // The part of source's srcRect that lands on this surface drawn at (x, y): source columns
  // [Left, Right) and rows [Top, Bottom), the first of them at (X, Y) here.
  struct TClip {
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0, X = 0, Y = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
  };
  TClip Clip(int32_t x, int32_t y, const TSurface& source, const TRect& srcRect) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  // Mutable for Settle: reading a surface with an underlay pending copies it in first.
  mutable std::vector<uint16_t> pixels_;
  mutable std::shared_ptr<const TSurface> underlay_;
  // While underlay_ is pending: the rectangles (a handful, merged where they make one) whose
  // pixels are this surface's own; everywhere else the underlay's pixels are the real ones.
  mutable std::vector<TRect> real_;
};

}  // namespace bb
