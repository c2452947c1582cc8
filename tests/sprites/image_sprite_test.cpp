// Image sprites: the animation step, the frame shown, wrapping around the view, centring the
// image on the sprite, painting it, and the pixel-exact hit test.
#include "sprites/image_sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/color.h"

namespace bb {
namespace {

// A w x h picture of one colour (0x00RRGGBB) cut into patW x patH patterns.
TPictureCollectionItem SolidItem(int32_t w, int32_t h, uint32_t rgb, int32_t patW = 0,
                                 int32_t patH = 0) {
  TPictureCollectionItem item;
  item.Picture.ClassName = "TDIB";
  item.Picture.Width = w;
  item.Picture.Height = h;
  item.Picture.BitCount = 24;
  item.Picture.Pixels.assign(size_t(w) * size_t(h), rgb);
  item.PatternWidth = patW;
  item.PatternHeight = patH;
  return item;
}

class ImageSpriteTest : public ::testing::Test {
 protected:
  ImageSpriteTest() : surface(800, 600) { engine.SetSurface(&surface); }
  TImageSprite* Make() { return NewSprite<TImageSprite>(engine); }

  TSurface surface;
  TSpriteEngine engine;
};

TEST_F(ImageSpriteTest, StartsAtTheDefaults) {
  TImageSprite* s = Make();
  EXPECT_EQ(s->FrameCount, 0);
  EXPECT_FALSE(s->LoopFrames);
  EXPECT_EQ(s->FramePos, 0);
  EXPECT_EQ(s->FrameSpeed, 0);
  EXPECT_EQ(s->FirstFrame, 0);
  EXPECT_EQ(s->Image, nullptr);
  EXPECT_FALSE(s->ExactHit);
  EXPECT_FALSE(s->Wrap);
}

TEST_F(ImageSpriteTest, StepTable) {
  struct TCase {
    bool loop;
    int32_t count;
    double pos, speed;
    int32_t lag;
    double wantPos, wantSpeed;
  } cases[] = {
      {true, 4, 3.9, 0.2, 1, 0.1, 0.2},    // wraps forward
      {true, 4, 0.1, -0.2, 1, 3.9, -0.2},  // wraps backward
      {true, 4, 4.0, 0, 1, 0, 0},
      {true, 4, 1.0, 0.5, 3, 2.5, 0.5},  // the lag multiplies the speed
      {true, 4, 0.5, 4.0, 3, 0.5, 4.0},  // several turns in one step
      {true, 4, 0.0, -9.0, 1, 3.0, -9.0},
      {true, 0, 2.5, 0.3, 1, 0, 0.3},
      {false, 4, 3.5, 1, 1, 3, 0},  // stops on its last frame
      {false, 4, 1.0, 0.5, 2, 2.0, 0.5},
      {false, 4, 0.2, -0.5, 1, 0, 0},  // stops on frame 0
      {false, 0, 0.0, 0.7, 1, 0, 0},
      {false, 0, 5.0, -2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    TImageSprite* s = Make();
    s->LoopFrames = c.loop;
    s->FrameCount = c.count;
    s->FramePos = c.pos;
    s->FrameSpeed = c.speed;
    s->Step(c.lag);
    EXPECT_NEAR(s->FramePos, c.wantPos, 1e-9) << c.loop << " " << c.count << " " << c.pos;
    EXPECT_EQ(s->FrameSpeed, c.wantSpeed) << c.loop << " " << c.count << " " << c.pos;
  }
}

TEST_F(ImageSpriteTest, StoppedAnimationStaysOnItsLastFrameExactly) {
  TImageSprite* s = Make();
  s->FrameCount = 5;
  s->FramePos = 4.6;
  s->FrameSpeed = 0.3;
  s->Step(1);
  s->Step(1);
  EXPECT_EQ(s->FramePos, 4.0);
  EXPECT_EQ(s->FrameIndex(), 4);
}

TEST_F(ImageSpriteTest, FrameIndexTruncatesAndAddsTheFirstFrame) {
  const struct {
    double pos;
    int32_t first, index;
  } cases[] = {{2.99, 6, 8}, {0, 3, 3}, {-0.5, 2, 2}, {-1.5, 2, 1}, {1e300, 1, INT32_MAX}};
  TImageSprite* s = Make();
  for (const auto& c : cases) {
    s->FramePos = c.pos;
    s->FirstFrame = c.first;
    EXPECT_EQ(s->FrameIndex(), c.index) << c.pos;
  }
}

TEST_F(ImageSpriteTest, WrapAroundTheView) {
  const struct {
    double x;
    int32_t left;
  } cases[] = {
      {810, -30}, {-50, 790}, {-40, 800}, {800, 800},   {840, 0},
      {0, 0},     {-39, -39}, {1690, 10}, {-1e12, 712},  // saturates to INT32_MIN, then wraps
                                                         // without overflow
  };
  for (const auto& c : cases) {
    TImageSprite* s = Make();
    s->Wrap = true;
    s->Width = s->Height = 40;
    s->X = c.x;
    s->Y = 100;
    EXPECT_EQ(s->GetBounds().Left, c.left) << c.x;
    EXPECT_EQ(s->GetBounds().Right, c.left + 40) << c.x;
  }
  TImageSprite* s = Make();
  s->Wrap = true;
  s->Width = s->Height = 40;
  s->X = 200;
  s->Y = 610;
  EXPECT_EQ(s->GetBounds(), (TRect{200, -30, 240, 10})) << "rows wrap the same way";
}

TEST_F(ImageSpriteTest, WrappedPositionIsTheOnePaintedAndHit) {
  for (const auto& c : {std::pair{-40.0, 0}, {-50.0, 1}, {800.0, 0}, {810.0, 1}}) {
    TSpriteEngine e;
    e.SetSurface(&surface);
    TImageSprite* s = NewSprite<TImageSprite>(e);
    s->Wrap = true;
    s->Width = s->Height = 40;
    s->X = c.first;
    e.RenderAll();
    EXPECT_EQ(e.PaintCount, c.second) << c.first;
  }
  TImageSprite* runner = Make();
  runner->Width = runner->Height = 40;
  TImageSprite* wrapped = Make();
  wrapped->Wrap = true;
  wrapped->Width = wrapped->Height = 40;
  wrapped->X = 830;  // wraps to -10
  EXPECT_EQ(runner->CheckHits(), 1);
}

TEST_F(ImageSpriteTest, NothingToWrapAroundLeavesThePosition) {
  TSpriteEngine e;  // no surface yet: the view is (0, 0, 0, 0)
  TImageSprite* s = NewSprite<TImageSprite>(e);
  s->Wrap = true;
  s->X = 123.7;
  s->Y = -5;
  EXPECT_EQ(s->GetBounds(), (TRect{123, -5, 123, -5}));
  s->Width = -10;  // a view edge plus a size below 0
  EXPECT_EQ(s->GetBounds().Left, 123);
  TImageSprite orphan(nullptr);
  orphan.Wrap = true;
  orphan.X = 5000;
  EXPECT_EQ(orphan.GetBounds().Left, 5000);
}

TEST_F(ImageSpriteTest, ImageRectCentresTheImage) {
  TPictureCollectionItem big = SolidItem(40, 40, 0xFFFFFF);
  TPictureCollectionItem odd = SolidItem(33, 33, 0xFFFFFF);
  TImageSprite* s = Make();
  s->X = 100;
  s->Y = 200;
  EXPECT_EQ(s->ImageRect(), s->GetBounds()) << "no image";
  s->Image = &big;
  s->Width = s->Height = 36;
  EXPECT_EQ(s->ImageRect(), (TRect{98, 198, 134, 234}));
  s->Image = &odd;
  s->Width = s->Height = 0;
  EXPECT_EQ(s->ImageRect(), (TRect{84, 184, 84, 184}));
  s->Width = 40;  // (40 - 33) div 2 = 3
  EXPECT_EQ(s->ImageRect().Left, 103);
}

TEST_F(ImageSpriteTest, PaintDrawsTheFramePatternAtTheImageRect) {
  // Four 10 x 10 patterns, pattern i of colour i + 1 (in blue), the key colour black.
  TPictureCollectionItem item = SolidItem(40, 10, 0, 10, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 40; ++x)
      item.Picture.Pixels[size_t(y) * 40 + size_t(x)] = uint32_t(x / 10 + 1) << 3;
  item.Prepare();
  TImageSprite* s = Make();
  s->Image = &item;
  s->Width = s->Height = 6;  // the image hangs 2 pixels over each side
  s->X = 50;
  s->Y = 60;
  s->FramePos = 1.7;
  s->FirstFrame = 1;
  engine.RenderAll();
  EXPECT_EQ(surface.Pixel(48, 58), 3);
  EXPECT_EQ(surface.Pixel(57, 67), 3);
  EXPECT_EQ(surface.Pixel(47, 58), 0);
  EXPECT_EQ(surface.Pixel(58, 67), 0);
}

TEST_F(ImageSpriteTest, PaintWithoutImageOrSurfaceDrawsNothing) {
  TPictureCollectionItem item = SolidItem(10, 10, 0xFFFFFF);
  item.Prepare();
  TImageSprite* s = Make();
  s->Width = s->Height = 10;
  s->Paint();
  EXPECT_EQ(surface, TSurface(800, 600));
  s->Image = &item;
  engine.SetSurface(nullptr);  // the view is kept, the surface is gone
  s->Paint();
  EXPECT_EQ(surface, TSurface(800, 600));
}

TEST_F(ImageSpriteTest, ExactHitLooksAtThePixels) {
  // Two 10 x 10 images whose left halves are see-through (black is the key).
  TPictureCollectionItem half = SolidItem(10, 10, 0xFFFFFF);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 5; ++x) half.Picture.Pixels[size_t(y) * 10 + size_t(x)] = 0;
  half.Prepare();
  TImageSprite* a = Make();
  TImageSprite* b = Make();
  for (TImageSprite* s : {a, b}) {
    s->Image = &half;
    s->Width = s->Height = 10;
  }
  b->X = 7;  // a's solid columns 5..9 meet b's see-through columns 7..11
  EXPECT_TRUE(a->Accepts(*b)) << "rectangles only without ExactHit";
  a->ExactHit = true;
  EXPECT_FALSE(a->Accepts(*b));
  EXPECT_EQ(a->CheckHits(), 0);
  b->X = 2;  // b's solid columns 7..11 meet a's solid 5..9
  EXPECT_TRUE(a->Accepts(*b));
  half.Transparent = false;
  b->X = 7;
  EXPECT_TRUE(a->Accepts(*b)) << "an opaque image is solid everywhere";
  TSprite& plain = *NewSprite<TSprite>(engine);
  EXPECT_TRUE(a->Accepts(plain)) << "only image sprites get the finer test";
}

}  // namespace
}  // namespace bb
