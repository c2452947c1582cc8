#include "game/ground_layer.h"

#include <algorithm>
#include <atomic>

#include "game/picture_sprite.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"
#include "sprites/pixel_math.h"

namespace bb {

namespace {

// The side of the squares the kept sprites are filed under: about a cell and a half, so a
// sprite the size of a cell touches at most four.
constexpr int32_t kSquarePx = 64;

// Takes the drawing state off the surface however the painting ends.
class TTrackingScope {
 public:
  explicit TTrackingScope(TSurface& surface) : surface_(surface) {}
  ~TTrackingScope() {
    surface_.TrackDrawing(nullptr);
    surface_.SetClipRect(std::nullopt);
  }
  TTrackingScope(const TTrackingScope&) = delete;
  TTrackingScope& operator=(const TTrackingScope&) = delete;

 private:
  TSurface& surface_;
};

}  // namespace

void TGroundLayer::FindKept(const TSpriteEngine& engine) {
  looks_.clear();
  kept_.clear();
  const std::vector<TSprite*>& list = engine.PaintList();
  for (size_t i = 0; i < list.size(); ++i) {
    const TSprite& sprite = *list[i];
    // Only kinds whose Paint is known here, and only pictures that stay: a floor tile draws
    // its pattern at its position, a still picture centred on its bounds.
    TLook look;
    if (const auto* tile = KindCast<TTileSprite>(&sprite)) {
      if (!tile->Image) continue;
      look.Image = tile->Image;
      look.X = TruncToPixel(tile->AbsoluteX());
      look.Y = TruncToPixel(tile->AbsoluteY());
      look.Pattern = tile->FrameIndex();
    } else if (const auto* picture = KindCast<TPictureSprite>(&sprite)) {
      const TImageSprite& image = *picture;
      if (!image.Still || !image.Image) continue;
      const TRect at = image.ImageRect();
      look.Image = image.Image;
      look.X = at.Left;
      look.Y = at.Top;
      look.Pattern = image.FrameIndex();
    } else {
      continue;
    }
    look.Revision = look.Image->Revision();
    look.Transparent = look.Image->Transparent;
    looks_.push_back(look);
    kept_.push_back(i);
  }
}

void TGroundLayer::Build(const TPictureCollectionItem& backdrop, int32_t width, int32_t height) {
  if (picture_.Width() != width || picture_.Height() != height) {
    picture_ = TSurface(width, height);
  } else {
    picture_.Fill(0);  // the back buffer is cleared to black under a backdrop that leaves gaps
  }
  backdrop.DrawPattern(picture_, 0, 0, 0);
  squareColumns_ = (width + kSquarePx - 1) / kSquarePx;
  squareRows_ = (height + kSquarePx - 1) / kSquarePx;
  squares_.assign(size_t(squareColumns_) * size_t(squareRows_), {});
  builtAreas_.clear();
  for (uint32_t k = 0; k < looks_.size(); ++k) {
    const TLook& look = looks_[k];
    look.Image->DrawPattern(picture_, look.X, look.Y, look.Pattern);
    const TRect area{look.X, look.Y, ClampToInt32(int64_t(look.X) + look.Image->Width()),
                     ClampToInt32(int64_t(look.Y) + look.Image->Height())};
    builtAreas_.push_back(area);
    // Filed under every square the part on the picture reaches into.
    const int32_t left = std::max(area.Left, 0), top = std::max(area.Top, 0);
    const int32_t right = std::min(area.Right, width), bottom = std::min(area.Bottom, height);
    if (left >= right || top >= bottom) continue;
    for (int32_t sy = top / kSquarePx; sy <= (bottom - 1) / kSquarePx; ++sy)
      for (int32_t sx = left / kSquarePx; sx <= (right - 1) / kSquarePx; ++sx)
        squares_[size_t(sy) * size_t(squareColumns_) + size_t(sx)].push_back(k);
  }
  builtLooks_ = looks_;
  built_ = true;
  ++builds_;
  // A mark no other picture has had, in this layer or another: a record a surface kept for
  // some other picture (a layer made since at the same address included) is never taken.
  static std::atomic<int64_t> pictures{0};
  generation_ = ++pictures;
}

void TGroundLayer::Draw(TSurface& target, const TPictureCollectionItem& backdrop,
                        TSpriteEngine* engine) {
  if (!Enabled || !engine || engine->Surface() != &target || target.Empty()) {
    backdrop.DrawPattern(target, 0, 0, 0);
    if (engine) engine->PaintNoted();
    return;
  }
  FindKept(*engine);
  const TBackdropLook backdropLook{&backdrop, backdrop.Revision(), backdrop.Transparent,
                                   target.Width(), target.Height()};
  if (!built_ || !(backdropLook == backdrop_) || !(looks_ == builtLooks_)) {
    backdrop_ = backdropLook;
    Build(backdrop, target.Width(), target.Height());
  }
  // Where the target still holds the kept picture but for what was drawn since the last frame
  // began, only that is put back; otherwise the whole picture is copied.
  if (target.TakeRecord(this, generation_, drawnOver_)) {
    ++partialFrames_;
    for (const TRect& area : drawnOver_) target.Draw(area.Left, area.Top, picture_, area, {});
  } else {
    target.CopyFrom(picture_);
  }
  target.StartRecord(this, generation_);
  const TTrackingScope scope(target);
  target_ = &target;
  next_ = 0;
  engine->PaintNoted(this);
  target_ = nullptr;
}

bool TGroundLayer::BeforePaint(size_t index, TSprite&) {
  if (next_ < kept_.size() && kept_[next_] == index) {
    ++next_;  // in the copy already
    return false;
  }
  touched_ = {};
  target_->TrackDrawing(&touched_);
  return true;
}

void TGroundLayer::AfterPaint(size_t, TSprite&) {
  target_->TrackDrawing(nullptr);
  if (touched_.Right > touched_.Left && touched_.Bottom > touched_.Top) Mend(touched_, next_);
}

void TGroundLayer::Mend(const TRect& area, size_t k) {
  if (k >= builtLooks_.size()) return;
  // The area lies on the target, the same size as the picture.
  candidates_.clear();
  for (int32_t sy = area.Top / kSquarePx; sy <= (area.Bottom - 1) / kSquarePx; ++sy)
    for (int32_t sx = area.Left / kSquarePx; sx <= (area.Right - 1) / kSquarePx; ++sx)
      for (const uint32_t c : squares_[size_t(sy) * size_t(squareColumns_) + size_t(sx)])
        if (c >= k && Overlaps(builtAreas_[c], area)) candidates_.push_back(c);
  if (candidates_.empty()) return;
  std::sort(candidates_.begin(), candidates_.end());
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
  target_->SetClipRect(area);
  for (const uint32_t c : candidates_) {
    const TLook& look = builtLooks_[c];
    look.Image->DrawPattern(*target_, look.X, look.Y, look.Pattern);
  }
  target_->SetClipRect(std::nullopt);
}

}  // namespace bb
