// Wrapping around the view, position by position, against the plain rule (p mod span, taken into
// 1 - size ... edge): the on-view shortcut must give the same for any view, any sprite size
// (zero and negative ones too) and any position.
#include <gtest/gtest.h>

#include <cstdint>

#include "sprites/image_sprite.h"

namespace bb {
namespace {

int64_t ReferenceWrap(int64_t p, int64_t edge, int64_t size) {
  const int64_t span = edge + size;
  if (span <= 0) return p;
  p %= span;
  if (p < 0) p += span;
  if (p > edge) p -= span;
  return p;
}

TEST(WrapAround, EveryPositionMatchesThePlainRule) {
  for (const int32_t viewWidth : {0, 1, 7, 40, 800}) {
    TSurface surface(viewWidth, 3);
    TSpriteEngine engine;
    engine.SetSurface(&surface);
    TImageSprite* s = NewSprite<TImageSprite>(engine);
    s->Wrap = true;
    for (const int32_t size : {-1000, -50, -7, -1, 0, 1, 3, 40, 1000}) {
      s->Width = size;
      for (int64_t x = -2100; x <= 2100; ++x) {
        s->X = double(x);
        ASSERT_EQ(s->GetBounds().Left, ReferenceWrap(x, viewWidth, size))
            << "view " << viewWidth << " size " << size << " x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace bb
