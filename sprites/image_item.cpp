#include "sprites/image_item.h"

#include <algorithm>
#include <atomic>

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

uint64_t TPictureCollectionItem::NextRevision() {
  // Items may be loaded on another thread than the one that draws them.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TPictureCollectionItem::SetName(std::string name) {
  name_ = std::move(name);
  if (index_) index_->NameSet(*this);
}

void TPictureCollectionItem::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  revision_ = NextRevision();
  if (prepared_) {
    key_ = ToPixel(color);
    if (!keyedRows_.empty()) FindKeyedRows();
  }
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
  if (!Transparent || !key_) {
    surface.Draw(x, y, copy_, PatternRect(i), std::nullopt);
  } else if (keyedRows_.empty()) {
    surface.Draw(x, y, copy_, PatternRect(i), key_);
  } else {
    surface.DrawKeyedRows(x, y, copy_, PatternRect(i), *key_,
                          keyedRows_.data() + size_t(i) * size_t(patternHeight_));
  }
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
  revision_ = NextRevision();

  patternWidth_ = Width();
  patternHeight_ = Height();
  if (patternWidth_ == w && patternHeight_ == h) {
    // Gaps do not matter when the pattern is the whole picture.
    columns_ = rows_ = 1;
    cellWidth_ = w;
    cellHeight_ = h;
    if (Transparent) FindKeyedRows();
    return;
  }
  cellWidth_ = int64_t(patternWidth_) + SkipWidth;
  cellHeight_ = int64_t(patternHeight_) + SkipHeight;
  if (cellWidth_ <= 0 || cellHeight_ <= 0) return;  // a grid that cannot be laid: no patterns
  // A last column (row) counts once its pattern fits, whether or not its trailing gap does.
  columns_ = ClampToInt32(std::max<int64_t>((int64_t(w) + SkipWidth) / cellWidth_, 0));
  rows_ = ClampToInt32(std::max<int64_t>((int64_t(h) + SkipHeight) / cellHeight_, 0));
  if (columns_ == 0 || rows_ == 0) columns_ = rows_ = 0;
  if (Transparent) FindKeyedRows();
}

void TPictureCollectionItem::FindKeyedRows() {
  keyedRows_.clear();
  const int64_t patterns = int64_t(columns_) * rows_;
  const int64_t entries = patterns * patternHeight_;
  // One entry (12 bytes) a pattern row against 2 bytes a pixel: patterns narrower than about
  // 8 pixels keep to the plain keyed copy.
  if (!key_ || entries <= 0 || entries * 8 > int64_t(copy_.Width()) * copy_.Height()) return;
  keyedRows_.resize(size_t(entries));
  const uint16_t key = *key_;
  for (int32_t i = 0; i < patterns; ++i) {
    const TRect r = PatternRect(i);
    for (int32_t y = 0; y < patternHeight_; ++y) {
      const uint16_t* row =
          copy_.Pixels() + size_t(r.Top + y) * size_t(copy_.Width()) + size_t(r.Left);
      int32_t first = 0, last = patternWidth_;
      while (first < last && row[first] == key) ++first;
      while (last > first && row[last - 1] == key) --last;
      bool solid = true;
      for (int32_t x = first; x < last && solid; ++x) solid = row[x] != key;
      keyedRows_[size_t(i) * size_t(patternHeight_) + size_t(y)] = {first, last, solid};
    }
  }
}

void TPictureCollectionItem::Unprepare() {
  revision_ = NextRevision();
  prepared_ = false;
  copy_ = TSurface();
  key_.reset();
  keyedRows_ = {};
  columns_ = rows_ = patternWidth_ = patternHeight_ = 0;
  cellWidth_ = cellHeight_ = 0;
}

}  // namespace bb
