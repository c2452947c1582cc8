#pragma once
// The still part of the play picture, kept drawn: the full-screen frame picture with the level's
// floor tiles and its buildings and boxes over it. None of them changes for long stretches of a
// match, so the picture they make is copied onto the back buffer in one piece each frame instead
// of being drawn again as one full-screen copy and some three hundred small ones; and where the
// target still holds the last frame, only what was drawn over the picture since is put back.
//
// Each frame gives exactly the pixels of drawing everything again. The kept picture holds the
// backdrop and the kept sprites drawn in paint-list order, and it is drawn again whenever any of
// them would be drawn differently. Every other sprite is painted in its turn over the copy;
// what it painted over is then mended by drawing again, within the area it touched, the kept
// sprites that come after it in the paint list. Kept sprites draw each pixel either fully or
// not at all, so drawing one again over itself changes nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/level.h"
#include "platform/surface.h"
#include "sprites/image_item.h"
#include "sprites/sprite.h"

namespace bb {

class TGroundLayer : private TPaintObserver {
 public:
  // Off: the backdrop and every sprite are drawn each frame.
  bool Enabled = true;

  // Draws pattern 0 of backdrop at (0, 0) on target, then paints engine's paint list over it
  // (as engine.PaintNoted), when the engine renders onto target; otherwise only the backdrop is
  // drawn, and the engine's list is painted as it is on the engine's own surface (if any).
  void Draw(TSurface& target, const TPictureCollectionItem& backdrop, TSpriteEngine* engine);

  // How often the kept picture was drawn (for tests and measurements).
  int64_t Builds() const { return builds_; }
  // How many sprites the last Draw took from the kept picture.
  size_t KeptCount() const { return kept_.size(); }
  // How many frames began by putting back only what the last one drew over.
  int64_t PartialFrames() const { return partialFrames_; }

 private:
  // All that decides how a kept sprite is drawn.
  struct TLook {
    const TPictureCollectionItem* Image = nullptr;
    uint64_t Revision = 0;
    bool Transparent = false;
    int32_t X = 0, Y = 0, Pattern = 0;
    bool operator==(const TLook&) const = default;
  };
  struct TBackdropLook {
    const TPictureCollectionItem* Image = nullptr;
    uint64_t Revision = 0;
    bool Transparent = false;
    int32_t Width = 0, Height = 0;
    bool operator==(const TBackdropLook&) const = default;
  };

  // The kept sprites of engine's paint list, in order: their looks into looks_, their places
  // in the list into kept_.
  void FindKept(const TSpriteEngine& engine);
  void Build(const TPictureCollectionItem& backdrop, int32_t width, int32_t height);
  // Draws again, within area, the kept sprites from the k-th on.
  void Mend(const TRect& area, size_t k);

  bool BeforePaint(size_t index, TSprite& sprite) override;
  void AfterPaint(size_t index, TSprite& sprite) override;

  TSurface picture_;
  bool built_ = false;
  TBackdropLook backdrop_;
  std::vector<TLook> builtLooks_;
  // Where each kept sprite of the built picture lands.
  std::vector<TRect> builtAreas_;
  // The kept sprites by the squares of a coarse grid over the picture they reach into, each
  // square's list in paint order: finding what to mend looks at a handful, not at all of them.
  std::vector<std::vector<uint32_t>> squares_;
  int32_t squareColumns_ = 0, squareRows_ = 0;
  std::vector<uint32_t> candidates_;

  // This frame: the kept sprites' looks and their places in the paint list.
  std::vector<TLook> looks_;
  std::vector<size_t> kept_;
  // While the list is painted: the next kept sprite, the surface, and what the sprite being
  // painted touched.
  size_t next_ = 0;
  TSurface* target_ = nullptr;
  TRect touched_;
  int64_t builds_ = 0;
  // Which picture the kept one is, among all that any layer built.
  int64_t generation_ = 0;
  // What was drawn over the kept picture on the target since the last frame began.
  std::vector<TRect> drawnOver_;
  int64_t partialFrames_ = 0;
};

}  // namespace bb
