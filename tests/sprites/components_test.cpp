// The display-bound components: the sprite engine takes and drops the back buffer as the
// display is set up and torn down, and the image list prepares and drops its items.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display.h"
#include "platform/headless_backend.h"
#include "sprites/dx_sprite_engine.h"
#include "sprites/image_list.h"
#include "tests/sprites/probe_sprite.h"

namespace bb {
namespace {

// The tests take a display through set-up, tear-down or destruction and check what the components
// bound to it hold afterwards: the engine's surface and paint count, or the prepared state of the
// two pictures here. Binding and initialising are tried in both orders, since a component bound
// late has to catch up at once. AllPrepared and NonePrepared are not opposites: a half-prepared
// pair fails both, so a partial pass cannot slip through.
class TTwoItems : public IPictureItems {
 public:
  TTwoItems() {
    for (auto& item : items) {
      // A 4 x 4 picture needs 16 pixels; with fewer, Prepare would leave the item unprepared.
      item.Picture.Width = item.Picture.Height = 4;
      item.Picture.Pixels.assign(16, 0xFFFFFF);
    }
  }
  void ForEachItem(const std::function<void(TPictureCollectionItem&)>& visit) override {
    for (auto& item : items) visit(item);
  }
  bool AllPrepared() const { return items[0].Prepared() && items[1].Prepared(); }
  bool NonePrepared() const { return !items[0].Prepared() && !items[1].Prepared(); }
  TPictureCollectionItem items[2];
};

class ComponentsTest : public ::testing::Test {
 protected:
  ComponentsTest() : display(std::make_unique<TDisplay>(backend, fonts)) {}

  test::TProbe* OnScreenSprite() {
    test::TProbe* s = NewSprite<test::TProbe>(sprites.Engine, "s");
    // The sprite covers 100 to 140 both ways, well inside the 800 x 600 view, so a render with a
    // surface paints it.
    s->X = s->Y = 100;
    s->Width = s->Height = 40;
    return s;
  }

  // Members are destroyed in reverse order, so the engine goes before the display, and the display
  // before the backend and fonts it was built from. The display sits behind a pointer so that a
  // test can destroy it early.
  THeadlessBackend backend;
  TBlankFontRenderer fonts;
  std::unique_ptr<TDisplay> display;
  TDXSpriteEngine sprites;
};

TEST_F(ComponentsTest, EngineFollowsTheDisplay) {
  test::TProbe* s = OnScreenSprite();
  sprites.Update(1);
  EXPECT_EQ(s->Steps, 1) << "stepping never needs a display";
  // An arbitrary mark: a Render that painted or restarted the count would change it.
  sprites.Engine.PaintCount = 7;
  sprites.Render();
  EXPECT_EQ(sprites.Engine.PaintCount, 7) << "no display bound: nothing painted, count kept";

  sprites.SetDXDraw(display.get());
  EXPECT_EQ(sprites.DXDraw(), display.get());
  EXPECT_EQ(sprites.Engine.Surface(), nullptr);
  sprites.Render();
  EXPECT_EQ(sprites.Engine.PaintCount, 7) << "display not initialised";

  display->Initialize();
  EXPECT_EQ(sprites.Engine.Surface(), &display->Surface());
  EXPECT_EQ(sprites.Engine.ViewRect(), (TRect{0, 0, 800, 600}));
  sprites.Render();
  // One, not eight: a render that does paint starts the count afresh.
  EXPECT_EQ(sprites.Engine.PaintCount, 1);
  EXPECT_EQ(s->Paints, 1);

  display->Finalize();
  EXPECT_EQ(sprites.Engine.Surface(), nullptr);
  sprites.Render();
  EXPECT_EQ(s->Paints, 1);

  display->Initialize();
  EXPECT_EQ(sprites.Engine.Surface(), &display->Surface());
  sprites.SetDXDraw(nullptr);
  EXPECT_EQ(sprites.Engine.Surface(), nullptr) << "unbinding an initialised display finalises";
  sprites.Render();
  EXPECT_EQ(s->Paints, 1);
}

TEST_F(ComponentsTest, BindingToAnInitialisedDisplayTakesItsBufferAtOnce) {
  display->Initialize();
  sprites.SetDXDraw(display.get());
  EXPECT_EQ(sprites.Engine.Surface(), &display->Surface());
}

TEST_F(ComponentsTest, DisplayGoingAwayUnbindsTheEngine) {
  sprites.SetDXDraw(display.get());
  display->Initialize();
  // Destroyed while still initialised and bound, with no Finalize call first.
  display.reset();
  EXPECT_EQ(sprites.DXDraw(), nullptr);
  EXPECT_EQ(sprites.Engine.Surface(), nullptr);
  sprites.Render();  // must not touch the dead display
}

TEST_F(ComponentsTest, EngineGoingAwayLeavesTheDisplayAlone) {
  {
    TDXSpriteEngine shortLived;
    shortLived.SetDXDraw(display.get());
    NewSprite<TSprite>(shortLived.Engine);
  }
  display->Initialize();  // would report to a dead client if it were still registered
  display->Finalize();
}

TEST_F(ComponentsTest, ImageListPreparesOnEverySetUp) {
  TTwoItems items;
  TDXImageList images(&items);
  images.SetDXDraw(display.get());
  EXPECT_TRUE(items.NonePrepared());
  EXPECT_FALSE(images.DisplayInitialized());
  display->Initialize();
  EXPECT_TRUE(items.AllPrepared());
  EXPECT_TRUE(images.DisplayInitialized());
  display->Finalize();
  EXPECT_TRUE(items.NonePrepared());
  display->Initialize();
  EXPECT_TRUE(items.AllPrepared());
  images.SetDXDraw(nullptr);
  EXPECT_TRUE(items.NonePrepared());
  images.SetDXDraw(display.get());
  EXPECT_TRUE(items.AllPrepared()) << "binding to an initialised display prepares at once";
  display.reset();
  EXPECT_EQ(images.DXDraw(), nullptr);
  EXPECT_TRUE(items.NonePrepared());
}

TEST_F(ComponentsTest, ImageListWithoutItemsIsHarmless) {
  TTwoItems items;  // outlives the list, which unprepares it when unbinding
  TDXImageList images;
  images.SetDXDraw(display.get());
  display->Initialize();
  // Handing items to a list on an initialised display does not prepare them; PrepareAll does.
  images.SetItems(&items);
  EXPECT_TRUE(items.NonePrepared());
  images.PrepareAll();
  EXPECT_TRUE(items.AllPrepared());
}

}  // namespace
}  // namespace bb
