#include "game/ground_layer.h"

#include <typeinfo>

#include "sprites/pixel_math.h"

namespace bb {

void TGroundLayer::FindTileRun(TSpriteEngine& engine) {
  run_.clear();
  looks_.clear();
  // An invisible root renders nothing, tiles included.
  if (!engine.Visible) return;
  const TRect view = engine.ViewRect();
  const int32_t count = engine.DrawCount();
  for (int32_t i = 0; i < count; ++i) {
    TSprite* sprite = engine.DrawAt(i);
    // Only the tile class itself: a subclass could paint differently. A tile with children
    // would have them drawn right after it, so it ends the run too.
    if (typeid(*sprite) != typeid(TTileSprite) || sprite->DrawCount() != 0) break;
    auto* tile = static_cast<TTileSprite*>(sprite);
    TTileLook look;
    // As the render decides: a visible sprite over the view paints, and a tile paints its
    // pattern when it has an image.
    look.Shown = tile->Visible && tile->Image && Overlaps(tile->GetBounds(), view);
    if (look.Shown) {
      look.Image = tile->Image;
      look.Revision = tile->Image->Revision();
      look.Transparent = tile->Image->Transparent;
      look.X = TruncToPixel(tile->AbsoluteX());
      look.Y = TruncToPixel(tile->AbsoluteY());
      look.Pattern = tile->FrameIndex();
    }
    run_.push_back(tile);
    looks_.push_back(look);
  }
}

void TGroundLayer::Build(const TPictureCollectionItem& backdrop, int32_t width, int32_t height) {
  if (picture_.Width() != width || picture_.Height() != height) {
    picture_ = TSurface(width, height);
  } else {
    picture_.Fill(0);  // the back buffer is cleared to black under a backdrop that leaves gaps
  }
  backdrop.DrawPattern(picture_, 0, 0, 0);
  for (const TTileLook& look : looks_)
    if (look.Shown) look.Image->DrawPattern(picture_, look.X, look.Y, look.Pattern);
  builtLooks_ = looks_;
  built_ = true;
  ++builds_;
}

TGroundLayer::TComposed TGroundLayer::Compose(TSurface& target,
                                              const TPictureCollectionItem& backdrop,
                                              TSpriteEngine* engine) {
  Unmark();
  if (!Enabled || !engine || engine->Surface() != &target || target.Empty()) {
    backdrop.DrawPattern(target, 0, 0, 0);
    return TComposed(nullptr);
  }
  FindTileRun(*engine);
  const TBackdropLook backdropLook{&backdrop, backdrop.Revision(), backdrop.Transparent,
                                   target.Width(), target.Height()};
  if (!built_ || !(backdropLook == backdrop_) || !(looks_ == builtLooks_)) {
    backdrop_ = backdropLook;
    Build(backdrop, target.Width(), target.Height());
  }
  target.CopyFrom(picture_);
  for (TTileSprite* tile : run_) tile->InGround = true;
  marked_.swap(run_);
  return TComposed(this);
}

void TGroundLayer::Unmark() {
  for (TTileSprite* tile : marked_) tile->InGround = false;
  marked_.clear();
}

}  // namespace bb
