#include "sprites/image_sprite.h"

#include <algorithm>
#include <cmath>

#include "sprites/pixel_math.h"

namespace bb {

namespace {

// Wraps p into 1 - size ... edge: a sprite that leaves by one side comes back by the other.
int64_t WrapAround(int64_t p, int64_t edge, int64_t size) {
  const int64_t span = edge + size;
  if (span <= 0) return p;  // nothing to wrap around
  // Almost every sprite is on the view already, where wrapping leaves it alone; the division
  // below was the most expensive part of every hit test. (Within one span either side of 0,
  // the steps below give p back exactly when these hold, whatever the signs of edge and size.)
  if (p > -size && p <= edge && p > -span && p < span) return p;
  p %= span;
  if (p < 0) p += span;
  if (p > edge) p -= span;
  return p;
}

TRect Intersection(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// Where the image itself lands: ImageRect's corner with the image's pattern size.
TRect DrawnArea(const TImageSprite& sprite) {
  const TRect r = sprite.ImageRect();
  return BoxAt(r.Left, r.Top, sprite.Image->Width(), sprite.Image->Height());
}

}  // namespace

int32_t TImageSprite::FrameIndex() const {
  return ClampToInt32(int64_t(TruncToPixel(FramePos)) + FirstFrame);
}

TRect TImageSprite::ImageRect() const {
  const TRect b = GetBounds();
  if (!Image) return b;
  // Integer division truncates toward zero, as the centring wants.
  const int64_t dx = (int64_t(Width) - Image->Width()) / 2;
  const int64_t dy = (int64_t(Height) - Image->Height()) / 2;
  return BoxAt(b.Left + dx, b.Top + dy, int64_t(b.Right) - b.Left, int64_t(b.Bottom) - b.Top);
}

void TImageSprite::Paint() {
  if (!Image || !Engine() || !Engine()->Surface()) return;
  const TRect r = ImageRect();
  Image->DrawPattern(*Engine()->Surface(), r.Left, r.Top, FrameIndex());
}

void TImageSprite::Step(int32_t lag) {
  FramePos += lag * FrameSpeed;
  if (LoopFrames) {
    if (FrameCount > 0) {
      FramePos -= std::trunc(FramePos / FrameCount) * FrameCount;
      if (FramePos < 0) FramePos += FrameCount;
    } else {
      FramePos = 0;
    }
    return;
  }
  if (FramePos >= FrameCount) {
    FramePos = FrameCount - 1;
    FrameSpeed = 0;
  }
  if (FramePos < 0) {
    FramePos = 0;
    FrameSpeed = 0;
  }
}

TRect TImageSprite::GetBounds() const {
  int64_t x = TruncToPixel(AbsoluteX());
  int64_t y = TruncToPixel(AbsoluteY());
  if (Wrap && Engine()) {
    const TRect& view = Engine()->ViewRect();
    x = WrapAround(x, view.Right, Width);
    y = WrapAround(y, view.Bottom, Height);
  }
  return BoxAt(x, y, Width, Height);
}

bool TImageSprite::Accepts(TSprite& other) {
  auto* that = dynamic_cast<TImageSprite*>(&other);
  if (!ExactHit || !that) return true;
  if (!Image || !that->Image || !Image->Prepared() || !that->Image->Prepared()) return true;
  const TRect mine = DrawnArea(*this), theirs = DrawnArea(*that);
  const TRect area =
      Intersection(Intersection(mine, theirs), Intersection(GetBounds(), that->GetBounds()));
  const int32_t myFrame = FrameIndex(), theirFrame = that->FrameIndex();
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    for (int32_t x = area.Left; x < area.Right; ++x) {
      if (Image->PatternPixelSolid(myFrame, x - mine.Left, y - mine.Top) &&
          that->Image->PatternPixelSolid(theirFrame, x - theirs.Left, y - theirs.Top))
        return true;
    }
  }
  return false;
}

}  // namespace bb
