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
  // Writable pixels: writes through them are not seen, so a record of the areas drawn (below)
  // is lost.
  uint16_t* Pixels() {
    state_.Lose();
    return pixels_.data();
  }
  const uint16_t* Pixels() const { return pixels_.data(); }
  uint16_t Pixel(int32_t x, int32_t y) const {
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
  }
  void SetPixel(int32_t x, int32_t y, uint16_t value) {
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = value;
    Touched(int64_t(x), int64_t(y), int64_t(x) + 1, int64_t(y) + 1);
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

  // Replaces the content with a same-sized copy of source (a plain memcpy). The clip rectangle
  // does not apply.
  void CopyFrom(const TSurface& source);

  // --- Drawing state: set by a caller for a while, never copied with the pixels ---
  // While set, the drawing calls above (not CopyFrom) keep within rect as well.
  void SetClipRect(const std::optional<TRect>& rect) { state_.Clip = rect; }
  // While given, every drawing call widens *bounds to take in the pixels it may have changed
  // (an empty rectangle becomes the first call's). Writes through Pixels() are not seen.
  void TrackDrawing(TRect* bounds) { state_.Tracked = bounds; }

  // --- A record of the areas drawn, for a cache that puts back only what was drawn over ---
  // Starts (again) a record kept by owner, marked with its generation: every drawing call from
  // now on is noted. Assigning the surface or asking for writable Pixels() loses the record.
  void StartRecord(const void* owner, int64_t generation);
  // Hands the areas drawn since owner started the record of that generation into areas
  // (overlapping, in no order) and ends the record. False when the record is not that one or
  // was lost: then anything may have changed.
  bool TakeRecord(const void* owner, int64_t generation, std::vector<TRect>& areas);

  bool operator==(const TSurface& other) const = default;

 private:
  struct TDrawingState {
    std::optional<TRect> Clip;
    TRect* Tracked = nullptr;
    const void* RecordOwner = nullptr;
    int64_t RecordGeneration = 0;
    std::vector<TRect> Record;
    TDrawingState() = default;
    TDrawingState(const TDrawingState&) {}
    // New pixels from elsewhere: the surface keeps its own state, but not its record.
    TDrawingState& operator=(const TDrawingState&) {
      Lose();
      return *this;
    }
    bool operator==(const TDrawingState&) const { return true; }
    void Lose() { RecordOwner = nullptr; }
  };
  // The area drawing may touch: the surface, within the clip rectangle when one is set.
  TRect Limits() const;
  void Touched(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
    if (state_.Tracked) Widen(left, top, right, bottom);
    if (state_.RecordOwner) Note(left, top, right, bottom);
  }
  void Widen(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  void Note(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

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
  // Drawing state changes as a const surface is drawn from, too (Clip notes what it clipped).
  mutable TDrawingState state_;
};

}  // namespace bb
