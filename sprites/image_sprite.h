#pragma once
// A sprite that shows one pattern of an image item, steps through a run of patterns as an
// animation and can wrap around the engine's view.
#include <cstdint>

#include "platform/geometry.h"
#include "sprites/image_item.h"
#include "sprites/sprite.h"

namespace bb {

class TImageSprite : public TSprite {
 public:
  explicit TImageSprite(TSprite* parent) : TSprite(parent) {}

  int32_t FrameCount = 0;
  bool LoopFrames = false;
  double FramePos = 0;
  // Frames advanced per unit of lag.
  double FrameSpeed = 0;
  // The pattern shown for frame 0.
  int32_t FirstFrame = 0;
  // The image drawn; not owned (the image list owns its items).
  TPictureCollectionItem* Image = nullptr;
  // Asks for a pixel-exact hit test against other image sprites.
  bool ExactHit = false;
  // The position wraps around the engine's ViewRect: what leaves by one edge comes back by the
  // other.
  bool Wrap = false;
  // A drawing hint, not state: the picture stays as it is for long stretches (a building, a
  // box), so a drawing cache may keep it drawn. The picture is the same either way.
  bool Still = false;

  // FramePos truncated toward zero, plus FirstFrame.
  int32_t FrameIndex() const;
  // Where the image is drawn: GetBounds, moved so that the image is centred on it. GetBounds
  // itself without an Image.
  TRect ImageRect() const;

  // Draws pattern FrameIndex at ImageRect; nothing without an Image or a surface.
  void Paint() override;
  // Advances FramePos by lag x FrameSpeed, cycling when LoopFrames, else stopping (speed 0) on
  // the last frame or on frame 0.
  void Step(int32_t lag) override;
  // The rectangle at the truncated position, wrapped around the ViewRect when Wrap (unwrapped
  // when the view plus the sprite's size is 0 or less).
  TRect GetBounds() const override;
  // With ExactHit against another image sprite: whether some pixel lies within both sprites and
  // is shown by both images. Otherwise true.
  bool Accepts(TSprite& other) override;
};

}  // namespace bb
