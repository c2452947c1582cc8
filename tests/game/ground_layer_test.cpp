// The ground layer keeps the frame picture and the floor tiles drawn. Whatever changes between
// frames, a frame drawn with it must have exactly the pixels of drawing everything again.
#include "game/ground_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// A full-screen picture in which every pixel differs from its neighbours, so that anything
// misplaced shows. Black pixels (the key) where holes is set: a grid of 10 x 10 squares.
std::unique_ptr<TPictureCollectionItem> MakeBackdrop(bool holes) {
  auto item = std::make_unique<TPictureCollectionItem>();
  item->SetName("Frame");
  TPicture& picture = item->Picture;
  picture.ClassName = "TDIB";
  picture.BitCount = 24;
  picture.Width = 800;
  picture.Height = 600;
  picture.Pixels.resize(800 * 600);
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 800; ++x) {
      const bool hole = holes && (x / 10 + y / 10) % 7 == 0;
      picture.Pixels[y * 800 + x] =
          hole ? 0 : 0x010101 | (x * 7 % 256) << 16 | (y * 5 % 256) << 8 | (x ^ y) % 256;
    }
  item->Transparent = holes;
  item->Prepare();
  return item;
}

// Gives pattern 0 of the tile picture a black (key) stripe across every row's middle.
void PunchTile(TPictureCollectionItem& tile) {
  TPicture& picture = tile.Picture;
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 15; x < 25; ++x)
      picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)] = 0;
  tile.Prepare();
}

class GroundLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub.GroundEverywhere();
    hub.PutBox(3, 3);
    hub.PutBuilding(5, 0);
    hub.PutBox(7, 12);
    hub.StartOn(1, 1, 13, 11);
    hub.StartMatch();
  }

  TSurface& Screen() { return *hub.Engine().Surface(); }

  // The frame as the play screen draws it: the ground, then the sprites.
  TSurface DrawWithLayer() {
    Screen().Fill(0x5A5A);  // the last frame's pixels must never show through
    {
      const TGroundLayer::TComposed ground = layer.Compose(Screen(), *backdrop, &hub.Engine());
      hub.Engine().RenderAll();
    }
    for (TTileSprite* tile : hub.Living<TTileSprite>()) EXPECT_FALSE(tile->InGround);
    return Screen();
  }

  // Everything drawn again: black under the backdrop, the backdrop, every sprite.
  TSurface DrawPlainly() {
    Screen().Fill(0);
    backdrop->DrawPattern(Screen(), 0, 0, 0);
    hub.Engine().RenderAll();
    return Screen();
  }

  void ExpectSameAsPlain(const std::string& what) {
    const TSurface drawn = DrawWithLayer();
    EXPECT_TRUE(drawn == DrawPlainly()) << what;
  }

  TTileSprite& TileAt(int32_t col, int32_t row) {
    for (TTileSprite* tile : hub.Living<TTileSprite>())
      if (tile->Col == col && tile->Row == row) return *tile;
    throw std::runtime_error("no tile");
  }

  TTestHub hub;
  std::unique_ptr<TPictureCollectionItem> backdrop = MakeBackdrop(false);
  TGroundLayer layer;
};

TEST_F(GroundLayerTest, AnUnchangedGroundIsCopiedWithoutDrawingItAgain) {
  ExpectSameAsPlain("first frame");
  hub.Frames(3);  // players, bodies and boxes render over the kept ground
  ExpectSameAsPlain("later frame");
  ExpectSameAsPlain("same again");
  EXPECT_EQ(layer.Builds(), 1);
}

TEST_F(GroundLayerTest, EveryChangeUnderTheGroundGivesThePixelsOfDrawingItAgain) {
  struct TCase {
    const char* What;
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"a tile shows another pattern", [&] { TileAt(2, 2).FirstFrame = 3; }},
      {"a tile moves", [&] { TileAt(4, 4).X += 3; }},
      {"a tile is hidden", [&] { TileAt(6, 6).Visible = false; }},
      {"a tile goes off the screen", [&] { TileAt(0, 0).X = -400; }},
      {"a tile rises above the boxes", [&] { TileAt(8, 8).SetZ(100); }},
      {"a sprite sorts under the tiles",
       [&] {
         auto* fire = NewSprite<TFireSprite>(hub.Engine(), hub);
         fire->X = 80;
         fire->Y = 80;
         fire->SetZ(kGroundZ);
       }},
      {"the tile picture gets holes", [&] { PunchTile(hub.FindImage("tile")); }},
      {"the tile picture stops being keyed", [&] { hub.FindImage("tile").Transparent = false; }},
      {"the backdrop gets holes", [&] { backdrop = MakeBackdrop(true); }},
      {"the backdrop's key changes", [&] { backdrop->SetTransparentColor(0x010101); }},
      {"the backdrop stops being keyed", [&] { backdrop->Transparent = false; }},
      {"the whole tree moves", [&] { hub.Engine().X = 7; }},
      {"the backdrop is unprepared", [&] { backdrop->Unprepare(); }},
      {"the tree is hidden", [&] { hub.Engine().Visible = false; }},
  };
  ExpectSameAsPlain("first frame");
  for (const TCase& c : cases) {
    c.Change();
    ExpectSameAsPlain(c.What);
  }
}

TEST_F(GroundLayerTest, OffOrWithoutTheEngineOnlyTheBackdropIsDrawn) {
  TSurface elsewhere(800, 600);
  {
    const TGroundLayer::TComposed ground = layer.Compose(elsewhere, *backdrop, nullptr);
    for (TTileSprite* tile : hub.Living<TTileSprite>()) EXPECT_FALSE(tile->InGround);
  }
  TSurface expected(800, 600);
  backdrop->DrawPattern(expected, 0, 0, 0);
  EXPECT_TRUE(elsewhere == expected);

  layer.Enabled = false;
  ExpectSameAsPlain("layer off");
  EXPECT_EQ(layer.Builds(), 0);
}

TEST_F(GroundLayerTest, TilesAreUnmarkedWhenTheRenderThrows) {
  struct TThrowingSprite : TSprite {
    using TSprite::TSprite;
    void Paint() override { throw std::runtime_error("paint failed"); }
  };
  auto* bad = NewSprite<TThrowingSprite>(hub.Engine());
  bad->Width = bad->Height = 10;
  bad->SetZ(5000);
  EXPECT_THROW(
      {
        const TGroundLayer::TComposed ground = layer.Compose(Screen(), *backdrop, &hub.Engine());
        hub.Engine().RenderAll();
      },
      std::runtime_error);
  for (TTileSprite* tile : hub.Living<TTileSprite>()) EXPECT_FALSE(tile->InGround);
}

}  // namespace
}  // namespace bb::test
