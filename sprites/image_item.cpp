#include "sprites/image_item.h"

#include <algorithm>

#include "sprites/pixel_math.h"

namespace bb {

namespace {

// Whole patterns along one side of an unprepared item, from the stored sizes as they are.
int64_t StoredPatternsAlong(int64_t pictureSize, int64_t pattern, int64_t skip) {
  const int64_t cell = pattern + skip;
  int64_t count = pictureSize / cell;
  if (pictureSize % cell == pattern) ++count;
  return std::max<int64_t>(count, 0);
}

}  // namespace

void TPictureCollectionItem::SetName(std::string name) {
  name_ = std::move(name);
  if (index_) index_->NameSet(*this);
}

void TPictureCollectionItem::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  if (prepared_) key_ = ToPixel(color);
}

int32_t TPictureCollectionItem::Width() const {
  return PatternWidth > 0 ? PatternWidth : Picture.Width;
}

int32_t TPictureCollectionItem::Height() const {
  return PatternHeight > 0 ? PatternHeight : Picture.Height;
}

int32_t TPictureCollectionItem::PatternTotal() const {
  if (prepared_) return ClampToInt32(int64_t(columns_) * rows_);
  // An empty picture has nothing to cut, whatever the sizes say.
  if (Picture.Empty()) return 0;
  const int64_t cellWidth = int64_t(PatternWidth) + SkipWidth;
  const int64_t cellHeight = int64_t(PatternHeight) + SkipHeight;
  // No pattern size: the whole picture is the one pattern, as preparing it would give.
  if (cellWidth <= 0 || cellHeight <= 0) return 1;
  return ClampToInt32(StoredPatternsAlong(Picture.Width, PatternWidth, SkipWidth) *
                      StoredPatternsAlong(Picture.Height, PatternHeight, SkipHeight));
}

TRect TPictureCollectionItem::PatternRect(int32_t i) const {
  if (!prepared_ || i < 0 || i >= PatternTotal()) return {};
  const int64_t column = i % columns_, row = i / columns_;
  return BoxAt(column * cellWidth_, row * cellHeight_, patternWidth_, patternHeight_);
}

void TPictureCollectionItem::DrawPattern(TSurface& surface, int32_t x, int32_t y, int32_t i) const {
  if (!prepared_ || i < 0 || i >= PatternTotal()) return;
  surface.Draw(x, y, copy_, PatternRect(i), Transparent ? key_ : std::nullopt);
}

bool TPictureCollectionItem::PatternPixelSolid(int32_t i, int32_t x, int32_t y) const {
  if (!prepared_ || i < 0 || i >= PatternTotal()) return false;
  const TRect r = PatternRect(i);
  if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height()) return false;
  const uint16_t pixel = copy_.Pixel(r.Left + x, r.Top + y);
  return !(Transparent && key_ && pixel == *key_);
}

void TPictureCollectionItem::Prepare() {
  Unprepare();
  const int32_t w = Picture.Width, h = Picture.Height;
  if (Picture.Empty() || Picture.Pixels.size() < size_t(w) * size_t(h)) return;

  copy_ = TSurface(w, h);
  uint16_t* out = copy_.Pixels();
  const uint32_t* in = Picture.Pixels.data();
  for (size_t p = 0, n = size_t(w) * size_t(h); p < n; ++p) {
    const uint32_t rgb = in[p];
    out[p] = ToRGB565(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
  }
  key_ = ToPixel(transparentColor_);
  prepared_ = true;

  patternWidth_ = Width();
  patternHeight_ = Height();
  if (patternWidth_ == w && patternHeight_ == h) {
    // Gaps do not matter when the pattern is the whole picture.
    columns_ = rows_ = 1;
    cellWidth_ = w;
    cellHeight_ = h;
    return;
  }
  cellWidth_ = int64_t(patternWidth_) + SkipWidth;
  cellHeight_ = int64_t(patternHeight_) + SkipHeight;
  if (cellWidth_ <= 0 || cellHeight_ <= 0) return;  // a grid that cannot be laid: no patterns
  // A last column (row) counts once its pattern fits, whether or not its trailing gap does.
  columns_ = ClampToInt32(std::max<int64_t>((int64_t(w) + SkipWidth) / cellWidth_, 0));
  rows_ = ClampToInt32(std::max<int64_t>((int64_t(h) + SkipHeight) / cellHeight_, 0));
  if (columns_ == 0 || rows_ == 0) columns_ = rows_ = 0;
}

void TPictureCollectionItem::Unprepare() {
  prepared_ = false;
  copy_ = TSurface();
  key_.reset();
  columns_ = rows_ = patternWidth_ = patternHeight_ = 0;
  cellWidth_ = cellHeight_ = 0;
}

}  // namespace bb
