// The ground layer keeps the frame picture, the floor tiles and the still obstacles drawn.
// Whatever changes between frames, a frame drawn with it must have exactly the pixels of drawing
// everything again.
#include "game/ground_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/bomb.h"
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
    hub.PutBuilding(9, 5);
    hub.PutBox(7, 12);
    hub.PutWalkThrough(11, 7, true);
    hub.StartOn(1, 1, 13, 11);
    hub.StartMatch();
  }

  TSurface& Screen() { return *hub.Engine().Surface(); }

  // One frame's paint list drawn both ways: through the layer onto the screen, over whatever
  // the last frames left there, and plainly (black, the backdrop, every noted sprite) onto a
  // surface of its own. Returns whether the pixels agree.
  bool LayerDrawsAsPlain() {
    TSpriteEngine& engine = hub.Engine();
    TSurface& screen = Screen();
    engine.TimePass();
    layer.Draw(screen, *backdrop, &engine);
    TSurface plain(screen.Width(), screen.Height());
    engine.SetSurface(&plain);
    backdrop->DrawPattern(plain, 0, 0, 0);
    engine.PaintNoted();
    engine.SetSurface(&screen);
    engine.Purge();
    return screen == plain;
  }

  TTileSprite& TileAt(int32_t col, int32_t row) {
    for (TTileSprite* tile : hub.Living<TTileSprite>())
      if (tile->Col == col && tile->Row == row) return *tile;
    throw std::runtime_error("no tile");
  }
  TImageSprite& ViewAt(int32_t col, int32_t row) {
    TObjectSprite* body = hub.BodyAt(col, row);
    if (!body || !body->View) throw std::runtime_error("no obstacle");
    return *body->View;
  }
  // Puts player one's figure at (x, y) (its body follows in the next step).
  void MovePlayer(double x, double y) {
    hub.P1().X = x;
    hub.P1().Y = y;
    hub.Frame();
  }
  TFireSprite& FireAt(int32_t x, int32_t y, int32_t z) {
    auto* fire = NewSprite<TFireSprite>(hub.Engine(), hub);
    fire->X = x;
    fire->Y = y;
    fire->SetZ(z);
    return *fire;
  }

  TTestHub hub;
  std::unique_ptr<TPictureCollectionItem> backdrop = MakeBackdrop(false);
  TGroundLayer layer;
};

TEST_F(GroundLayerTest, AnUnchangedGroundIsCopiedWithoutDrawingItAgain) {
  EXPECT_TRUE(LayerDrawsAsPlain()) << "first frame";
  // Tiles and the five obstacles; not the players' figures, which change as they walk.
  EXPECT_EQ(layer.KeptCount(), size_t(kGridColumns * kGridRows + 5));
  const double startX = hub.P1().X;
  for (int frame = 0; frame < 20; ++frame) {
    hub.Advance(kFrameMs);
    hub.P1().Command.Right = true;  // walks off along the top row
    hub.P2().Command.Up = true;
    hub.Engine().Update(1);
    EXPECT_TRUE(LayerDrawsAsPlain()) << "frame " << frame;
  }
  EXPECT_GT(hub.P1().X, startX);
  EXPECT_EQ(layer.Builds(), 1);
  // Each frame after the first put back only what the one before drew over the picture.
  EXPECT_EQ(layer.PartialFrames(), 20);
}

TEST_F(GroundLayerTest, EveryChangeGivesThePixelsOfDrawingItAgain) {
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
      {"a sprite sorts under the tiles", [&] { FireAt(80, 80, kGroundZ - 1); }},
      {"a fire is shown at once, before the time pass",
       [&] { hub.Engine().PaintLater(FireAt(CellX(9), CellY(5), kFireZ)); }},
      {"a player stands behind a building", [&] { MovePlayer(CellX(9), CellY(4) + 12); }},
      {"a player stands in front of a building", [&] { MovePlayer(CellX(9), CellY(5) + 20); }},
      {"a player stands in a walk-through obstacle", [&] { MovePlayer(CellX(11), CellY(7)); }},
      {"a box is pushed a few pixels", [&] { ViewAt(3, 3).X += 3; }},
      {"a box is pushed into the next row", [&] { ViewAt(3, 3).SetZ(ObstacleZ(4)); }},
      {"a building shows another pattern", [&] { ViewAt(5, 0).FirstFrame = 0; }},
      {"a box breaks", [&] { DestroyObjectAt(hub, 7, 12, hub.Engine()); }},
      {"a still picture is hidden", [&] { ViewAt(9, 5).Visible = false; }},
      {"the obstacle picture stops being keyed",
       [&] { hub.FindImage("building").Transparent = false; }},
      {"the tile picture gets holes", [&] { PunchTile(hub.FindImage("tile")); }},
      {"the tile picture stops being keyed", [&] { hub.FindImage("tile").Transparent = false; }},
      {"the backdrop gets holes", [&] { backdrop = MakeBackdrop(true); }},
      {"the backdrop's key changes", [&] { backdrop->SetTransparentColor(0x010101); }},
      {"the backdrop stops being keyed", [&] { backdrop->Transparent = false; }},
      {"something else draws on the screen between frames",
       [&] {
         Screen().FillRect({100, 100, 300, 200}, 0x5A5A);
       }},
      {"the screen is written to directly", [&] { Screen().Pixels()[1000] = 0x5A5A; }},
      {"the screen is replaced", [&] { Screen() = TSurface(800, 600); }},
      {"the whole tree moves", [&] { hub.Engine().X = 7; }},
      {"the backdrop is unprepared", [&] { backdrop->Unprepare(); }},
      {"the tree is hidden", [&] { hub.Engine().Visible = false; }},
  };
  EXPECT_TRUE(LayerDrawsAsPlain()) << "first frame";
  for (const TCase& c : cases) {
    c.Change();
    EXPECT_TRUE(LayerDrawsAsPlain()) << c.What;
    EXPECT_TRUE(LayerDrawsAsPlain()) << c.What << ", the frame after";
  }
  EXPECT_GT(layer.PartialFrames(), 0);
}

TEST_F(GroundLayerTest, ALayerMadeAfreshDoesNotTrustWhatTheLastOneLeftOnTheScreen) {
  EXPECT_TRUE(LayerDrawsAsPlain());
  // The next match's layer, at the same address, over a ground that looks otherwise.
  TileAt(2, 2).FirstFrame = 3;
  layer = TGroundLayer();
  EXPECT_TRUE(LayerDrawsAsPlain());
  EXPECT_EQ(layer.PartialFrames(), 0);
}

TEST_F(GroundLayerTest, OffOrWithoutTheEngineOnlyTheBackdropIsDrawn) {
  TSurface elsewhere(800, 600);
  layer.Draw(elsewhere, *backdrop, nullptr);
  TSurface expected(800, 600);
  backdrop->DrawPattern(expected, 0, 0, 0);
  EXPECT_TRUE(elsewhere == expected);

  layer.Enabled = false;
  EXPECT_TRUE(LayerDrawsAsPlain()) << "layer off";
  EXPECT_EQ(layer.Builds(), 0);
}

TEST_F(GroundLayerTest, ThePaintThatThrowsLeavesTheSurfaceAsItWas) {
  struct TThrowingSprite : TSprite {
    using TSprite::TSprite;
    void Paint() override { throw std::runtime_error("paint failed"); }
  };
  auto* bad = NewSprite<TThrowingSprite>(hub.Engine());
  bad->Width = bad->Height = 10;
  bad->SetZ(5000);
  hub.Engine().TimePass();
  EXPECT_THROW(layer.Draw(Screen(), *backdrop, &hub.Engine()), std::runtime_error);
  hub.Engine().Purge();
  // Neither tracking nor a clip is left on the surface.
  bad->Kill();
  hub.Engine().Purge();
  Screen().FillRect({0, 0, 800, 600}, 0x1234);
  EXPECT_EQ(Screen().Pixel(0, 0), 0x1234);
  EXPECT_EQ(Screen().Pixel(799, 599), 0x1234);
  EXPECT_TRUE(LayerDrawsAsPlain());
}

}  // namespace
}  // namespace bb::test
