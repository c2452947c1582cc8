// The three walks over the tree: stepping, painting in depth order with culling, and the hit
// walk; what they prune, and what sprites made or killed in the middle of one do.
#include <gtest/gtest.h>

#include "platform/surface.h"
#include "sprites/sprite.h"
#include "tests/sprites/probe_sprite.h"

namespace bb {
namespace {

using test::DrawNames;
using test::Only;
using test::TLog;
using test::TProbe;

using TNames = std::vector<std::string>;

// Runs the engine's walks over small trees of probes and checks the order and number of calls each
// sprite gets. Update and CheckHits go by creation order, RenderAll by depth, and the probes'
// hooks create, kill or move sprites while a walk is running. The tests fix which of those changes
// the current walk sees: new sprites are not stepped or hit until the next walk, while painting
// goes by index and can be shifted by an insertion. Killed sprites stay in the tree until Purge.
class SpriteWalkTest : public ::testing::Test {
 protected:
  SpriteWalkTest() : surface(800, 600) { engine.SetSurface(&surface); }

  TProbe* Make(const std::string& name, double x = 0, double y = 0, int32_t w = 40, int32_t h = 40,
               TSprite* parent = nullptr) {
    TProbe* s = NewSprite<TProbe>(parent ? *parent : engine, name, &log);
    s->X = x;
    s->Y = y;
    s->Width = w;
    s->Height = h;
    return s;
  }
  // One frame as the play screen runs it.
  void Frame() {
    // Purge comes last, so a sprite killed in either walk stays valid until both are over and is
    // freed in the same frame.
    engine.Update(1);
    engine.RenderAll();
    engine.Purge();
  }

  TLog log;
  // Declared before the engine, which is given its address, so the surface is destroyed after the
  // engine.
  TSurface surface;
  TSpriteEngine engine;
};

TEST_F(SpriteWalkTest, SurfaceGivesViewAndSizeAndNoneKeepsThem) {
  EXPECT_EQ(engine.ViewRect(), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(engine.Width, 800);
  EXPECT_EQ(engine.Height, 600);
  engine.SetSurface(nullptr);
  EXPECT_EQ(engine.Surface(), nullptr);
  EXPECT_EQ(engine.ViewRect(), (TRect{0, 0, 800, 600}));
}

TEST_F(SpriteWalkTest, UpdateStepsInCreationOrderEachSubtreeBeforeTheNext) {
  TProbe* a = Make("a");
  Make("b")->SetZ(-5);  // depth does not matter for stepping
  // Made after b but stepped before it, because a's subtree is finished before the walk goes on to
  // a's next sibling.
  Make("a1", 0, 0, 40, 40, a);
  engine.Update(1);
  EXPECT_EQ(Only(log, "step"), (TNames{"a", "a1", "b"}));
}

TEST_F(SpriteWalkTest, RenderPaintsByDepthEachBeforeItsChildren) {
  TProbe* a = Make("a");
  a->SetZ(2);
  TProbe* b = Make("b");
  b->SetZ(1);
  // Depth -9 counts among a's children alone; a1 is still painted after a, and after b1 in the
  // neighbouring subtree.
  Make("a1", 0, 0, 40, 40, a)->SetZ(-9);
  Make("b1", 0, 0, 40, 40, b);
  engine.RenderAll();
  EXPECT_EQ(Only(log, "paint"), (TNames{"b", "b1", "a", "a1"}));
  EXPECT_EQ(engine.PaintCount, 4);
}

TEST_F(SpriteWalkTest, RenderCullsAgainstTheView) {
  struct TCase {
    double x, y;
    int32_t w, h;
    bool painted;
  } cases[] = {
      {400, 300, 0, 0, true},       {0, 300, 0, 0, false},   {800, 300, 0, 0, false},
      {-40, 0, 40, 40, false},      {-39, 0, 40, 40, true},  {800, 0, 40, 40, false},
      {760, 560, 40, 40, true},     {0, 600, 40, 40, false}, {0, -40, 40, 40, false},
      {-0.9, -40.5, 40, 40, false},  // truncated to (0, -40): its bottom only touches the top
  };
  for (const auto& c : cases) {
    TSpriteEngine e;
    e.SetSurface(&surface);
    TProbe* s = NewSprite<TProbe>(e, "s");
    s->X = c.x;
    s->Y = c.y;
    s->Width = c.w;
    s->Height = c.h;
    // A sprite is painted when it overlaps the view by strict comparison. At x = -39 and width 40
    // its right edge is 1, inside the view; at -40 it is 0 and only touches. An empty rectangle
    // passes inside the view but not on its edge.
    e.RenderAll();
    EXPECT_EQ(s->Paints, c.painted ? 1 : 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    EXPECT_EQ(e.PaintCount, s->Paints);
  }
}

// Culling is decided sprite by sprite: p spans -100 to -60 and is skipped, but unlike Visible =
// false this does not cut off its children.
TEST_F(SpriteWalkTest, OffScreenParentStillHasItsChildrenPainted) {
  TProbe* p = Make("p", -100, 0);
  Make("c", 150, 0, 40, 40, p);  // absolute x 50
  engine.RenderAll();
  EXPECT_EQ(Only(log, "paint"), (TNames{"c"}));
}

TEST_F(SpriteWalkTest, SwitchesPruneTheWholeSubtree) {
  TProbe* p = Make("p");
  TProbe* c = Make("c", 0, 0, 40, 40, p);
  TProbe* runner = Make("runner");

  // Only the parent's switch is turned off, here and below; c keeps its own, so its zero counts
  // come from the parent being skipped.
  p->Moves = false;
  engine.Update(1);
  EXPECT_EQ(p->Steps + c->Steps, 0);

  p->Visible = false;
  engine.RenderAll();
  EXPECT_EQ(p->Paints + c->Paints, 0);
  EXPECT_EQ(engine.PaintCount, 1);

  p->Collides = false;
  EXPECT_EQ(runner->CheckHits(), 0);
  EXPECT_TRUE(runner->Hits.empty());
  EXPECT_EQ(p->CheckHits(), 0);
}

TEST_F(SpriteWalkTest, KilledInStepIsPaintedOnceMoreThenGone) {
  TProbe* a = Make("a");
  // Kill does not hide the sprite. Update is over when RenderAll paints it, and Purge frees it
  // after that.
  a->OnStep = [](TProbe& self) { self.Kill(); };
  Frame();
  EXPECT_EQ(Only(log, "paint"), (TNames{"a"}));
  EXPECT_EQ(Only(log, "free"), (TNames{"a"}));
  EXPECT_EQ(engine.ChildCount(), 0);
}

TEST_F(SpriteWalkTest, KilledInPaintIsFreedTheSameFrame) {
  TProbe* a = Make("a");
  a->OnPaint = [](TProbe& self) { self.Kill(); };
  Frame();
  EXPECT_EQ(Only(log, "free"), (TNames{"a"}));
}

TEST_F(SpriteWalkTest, SpriteMadeDuringUpdateWaitsForTheNextWalk) {
  TProbe* a = Make("a");
  a->OnStep = [this](TProbe& self) {
    if (self.Steps == 1) Make("new");
  };
  Make("b");
  engine.Update(1);
  EXPECT_EQ(Only(log, "step"), (TNames{"a", "b"}));
  log.clear();
  engine.Update(1);
  EXPECT_EQ(Only(log, "step"), (TNames{"a", "b", "new"}));
}

TEST_F(SpriteWalkTest, SpriteMadeInPaintOnTopIsLeftOutOfThatFrame) {
  // A bomb that explodes in its Paint makes fire on top of everything.
  TProbe* bomb = Make("bomb");
  bomb->SetZ(1);
  Make("wall")->SetZ(4);
  // RenderAll keeps to the two indices it began with: bomb at 0 and wall at 1. Fire lands at index
  // 2, past the end.
  bomb->OnPaint = [this](TProbe& self) {
    if (self.Paints == 1) Make("fire")->SetZ(999);
  };
  engine.RenderAll();
  EXPECT_EQ(Only(log, "paint"), (TNames{"bomb", "wall"}));
  log.clear();
  engine.RenderAll();
  EXPECT_EQ(Only(log, "paint"), (TNames{"bomb", "wall", "fire"}));
}

TEST_F(SpriteWalkTest, SpriteMadeInPaintBehindTheCurrentOnePushesTheLastOut) {
  TProbe* a = Make("a");
  Make("b")->SetZ(10);
  Make("c")->SetZ(20);
  // The loop runs over three indices. n lands at index 1 and moves b to 2 and c to 3, so c misses
  // this frame but keeps its place in the draw order.
  a->OnPaint = [this](TProbe& self) {
    if (self.Paints == 1) Make("n")->SetZ(5);
  };
  engine.RenderAll();
  EXPECT_EQ(Only(log, "paint"), (TNames{"a", "n", "b"}));
  EXPECT_EQ(DrawNames(engine), (TNames{"a", "n", "b", "c"}));
}

TEST_F(SpriteWalkTest, SpriteMadeInPaintInFrontRepaintsTheCurrentOne) {
  // Whatever stands at each index when the loop gets there is painted.
  TProbe* a = Make("a");
  Make("b")->SetZ(10);
  // n takes index 0 and moves a to index 1, where the loop meets it again; b, now at 2, is missed.
  // The Paints check stops the second call from making another n.
  a->OnPaint = [this](TProbe& self) {
    if (self.Paints == 1) Make("n")->SetZ(-5);
  };
  engine.RenderAll();
  EXPECT_EQ(Only(log, "paint"), (TNames{"a", "a"}));
}

TEST_F(SpriteWalkTest, RectanglesThatOnlyTouchDoNotHit) {
  struct TCase {
    double x, y;
    int32_t w, h;
    bool hit;
  } cases[] = {
      {40, 0, 40, 40, false},   {39, 0, 40, 40, true},  {0, 40, 40, 40, false},
      {40, 40, 40, 40, false},  {39, 39, 40, 40, true}, {-40, 0, 40, 40, false},
      {-39.9, 0, 40, 40, true},  // truncates to -39
      {5, 5, 0, 0, true},        // an empty rectangle strictly inside
      {0, 5, 0, 0, false},       // an empty rectangle on the edge
  };
  for (const auto& c : cases) {
    TSpriteEngine e;
    TProbe* runner = NewSprite<TProbe>(e, "runner");
    runner->Width = runner->Height = 40;
    TProbe* other = NewSprite<TProbe>(e, "other");
    other->X = c.x;
    other->Y = c.y;
    other->Width = c.w;
    other->Height = c.h;
    // Overlap is strict on each side: at x = 40 the other's left edge equals the runner's right
    // edge, which is no hit, while 39 shares one column. No surface is set, so the view plays no
    // part.
    EXPECT_EQ(runner->CheckHits(), c.hit ? 1 : 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST_F(SpriteWalkTest, HitWalkGoesInCreationOrderAndNeverHitsItself) {
  TProbe* runner = Make("runner");
  Make("own", 10, 10, 40, 40, runner);  // its own child is hit like any other sprite
  Make("b")->SetZ(-3);
  Make("far", 500, 500);
  Make("c");
  EXPECT_EQ(runner->CheckHits(), 3);
  EXPECT_EQ(runner->Hits, (TNames{"own", "b", "c"}));
  EXPECT_EQ(engine.HitSprite, runner);
  EXPECT_EQ(engine.HitRect, (TRect{0, 0, 40, 40}));
}

TEST_F(SpriteWalkTest, HitThatKillsTheRunnerDoesNotEndTheWalk) {
  TProbe* runner = Make("runner");
  TProbe* a = Make("a");
  Make("a1", 0, 0, 40, 40, a);
  Make("b");
  Make("c");
  // A dead runner has the effect of a done flag: HitDone is set and a1 is skipped, but the loop
  // over siblings goes on to b and c.
  runner->OnHit = [](TProbe& self, TSprite&, bool&) { self.Kill(); };
  EXPECT_EQ(runner->CheckHits(), 3) << "b and c are still hit; only a's children are skipped";
  EXPECT_EQ(runner->Hits, (TNames{"a", "b", "c"}));
  EXPECT_TRUE(engine.HitDone);
  EXPECT_EQ(runner->CheckHits(), 0) << "a dead sprite's own hit walk";
}

TEST_F(SpriteWalkTest, DoneOnlyStopsDescent) {
  TProbe* runner = Make("runner");
  TProbe* a = Make("a");
  Make("a1", 0, 0, 40, 40, a);
  TProbe* b = Make("b");
  Make("b1", 0, 0, 40, 40, b);
  runner->OnHit = [](TProbe&, TSprite&, bool& done) { done = true; };
  EXPECT_EQ(runner->CheckHits(), 2);
  EXPECT_EQ(runner->Hits, (TNames{"a", "b"}));
}

TEST_F(SpriteWalkTest, HitRectIsTakenOnceAndKilledTargetsStillHit) {
  TProbe* runner = Make("runner");
  TProbe* a = Make("a");
  Make("b");
  a->Kill();
  // The first hit moves the runner to 400..440, where it would no longer overlap b at 0..40. b is
  // still hit because the walk keeps the rectangle taken at its start.
  runner->OnHit = [](TProbe& self, TSprite&, bool&) { self.X = 400; };
  EXPECT_EQ(runner->CheckHits(), 2);
  EXPECT_EQ(runner->Hits, (TNames{"a", "b"}));
}

TEST_F(SpriteWalkTest, EitherSideMayRefuseAndTheTargetIsAskedOnlyAfterTheRunner) {
  TProbe* runner = Make("runner");
  TProbe* a = Make("a");
  TProbe* b = Make("b");
  int32_t targetAsked = 0;
  // The runner refuses a, so a's own hook is not called. It accepts b, whose hook then refuses,
  // which makes the count 1 and the hits 0.
  runner->OnAccepts = [](TProbe&, TSprite& other) {
    return static_cast<TProbe&>(other).Name != "a";
  };
  a->OnAccepts = b->OnAccepts = [&](TProbe& self, TSprite&) {
    ++targetAsked;
    return self.Name != "b";
  };
  EXPECT_EQ(runner->CheckHits(), 0);
  EXPECT_EQ(targetAsked, 1) << "a was refused by the runner, so only b was asked";
}

TEST_F(SpriteWalkTest, RefusedHitWalkLeavesTheEngineAsItWas) {
  TProbe* runner = Make("runner");
  Make("a");
  TProbe* other = Make("other");
  EXPECT_EQ(other->CheckHits(), 2);
  // The unary plus turns each lambda into a plain function pointer; two lambdas have different
  // types and could not share one initializer list.
  for (auto refuse : {+[](TProbe& s) { s.Kill(); }, +[](TProbe& s) { s.Collides = false; }}) {
    TProbe* r = Make("r");
    refuse(*r);
    EXPECT_EQ(r->CheckHits(), 0);
    // Still the 2 hits of other's walk, on runner and a. A refused walk must return before it
    // resets the count or the hit sprite.
    EXPECT_EQ(engine.HitCount, 2);
    EXPECT_EQ(engine.HitSprite, other);
  }
  TSprite orphan(nullptr);
  EXPECT_EQ(orphan.CheckHits(), 0);
  EXPECT_EQ(engine.HitSprite, other);
  (void)runner;
}

TEST_F(SpriteWalkTest, SpriteMadeDuringHitWalkIsNotTested) {
  TProbe* runner = Make("runner");
  Make("a");
  runner->OnHit = [this](TProbe& self, TSprite&, bool&) {
    // Hits is not cleared between walks, so its size is 1 just once and a single "new" is made.
    // The second walk then finds a and new.
    if (self.Hits.size() == 1) Make("new");
  };
  EXPECT_EQ(runner->CheckHits(), 1);
  EXPECT_EQ(runner->CheckHits(), 2);
}

}  // namespace
}  // namespace bb
