// The sprite tree: who owns whom, depth order and its tie rule, child lookup errors, the sprite
// count, killing and freeing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/errors.h"
#include "sprites/sprite.h"
#include "tests/sprites/probe_sprite.h"

namespace bb {
namespace {

using test::DrawNames;
using test::Only;
using test::TLog;
using test::TProbe;

using TNames = std::vector<std::string>;

class SpriteTreeTest : public ::testing::Test {
 protected:
  // With no parent given, the sprite goes directly under the engine. The tree owns what is made
  // here, so the returned pointer is valid only until the sprite is freed.
  TProbe* Make(const std::string& name, TSprite* parent = nullptr) {
    return NewSprite<TProbe>(parent ? *parent : engine, name, &log);
  }
  TLog log;  // declared first: it outlives the engine, whose sprites write to it when freed
  TSpriteEngine engine;
};

TEST_F(SpriteTreeTest, CreationLinksParentEngineAndCount) {
  TProbe* a = Make("a");
  TProbe* b = Make("b", a);
  EXPECT_EQ(a->Parent(), &engine);
  EXPECT_EQ(a->Engine(), &engine);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(b->Engine(), &engine) << "a grandchild takes its parent's engine";
  EXPECT_EQ(engine.Engine(), nullptr);
  EXPECT_EQ(engine.Parent(), nullptr);
  // Only a and b are counted; the engine is the root and does not count itself.
  EXPECT_EQ(engine.SpriteCount, 2);
  EXPECT_EQ(engine.ChildAt(0), a);
  EXPECT_EQ(a->ChildAt(0), b);
  EXPECT_TRUE(a->Visible && a->Collides && a->Moves);
  EXPECT_FALSE(a->IsDead());
}

// Taking a new depth puts a sprite in front of the sprites already there: a goes to 5, b lands
// before a, then c before b, which gives c, b, a.
TEST_F(SpriteTreeTest, EqualDepthsPaintTheLastToTakeItFirst) {
  TProbe* a = Make("a");
  TProbe* b = Make("b");
  TProbe* c = Make("c");
  for (TProbe* s : {a, b, c}) s->SetZ(5);
  EXPECT_EQ(DrawNames(engine), (TNames{"c", "b", "a"}));
  Make("d")->SetZ(5);
  EXPECT_EQ(DrawNames(engine), (TNames{"d", "c", "b", "a"}));
  a->SetZ(5);  // its own value again: it keeps its place
  EXPECT_EQ(DrawNames(engine), (TNames{"d", "c", "b", "a"}));
  // At 6 the sprite a is alone behind the others. Coming back to 5 is a change again, so it is
  // placed in front of d, c and b instead of returning to its old place.
  a->SetZ(6);
  a->SetZ(5);  // a real change re-sorts it under its equals
  EXPECT_EQ(DrawNames(engine), (TNames{"a", "d", "c", "b"}));
}

// "zero" and "new" never set a depth and are placed as if at 0. "new" comes later, so it goes in
// front of "zero" but stays behind "minus" at -1.
TEST_F(SpriteTreeTest, NewSpriteGoesAboveNegativeDepthsAndUnderTheRest) {
  Make("minus")->SetZ(-1);
  Make("zero");
  Make("three")->SetZ(3);
  Make("new");
  EXPECT_EQ(DrawNames(engine), (TNames{"minus", "new", "zero", "three"}));
}

TEST_F(SpriteTreeTest, DrawOrderStaysSortedThroughDepthChanges) {
  const int32_t depths[] = {7, -3, 7, 0, 999, -1, 2, 7, 0, 3};
  std::vector<TProbe*> sprites;
  for (int32_t z : depths) {
    sprites.push_back(Make("s"));
    sprites.back()->SetZ(z);
  }
  // The three moves cover both directions and a tie: 999 becomes -5 and goes from last to first,
  // -3 becomes 8 and goes to the end, and 7 becomes 0 and joins two sprites already at 0.
  sprites[4]->SetZ(-5);
  sprites[1]->SetZ(8);
  sprites[0]->SetZ(0);
  ASSERT_EQ(engine.DrawCount(), engine.ChildCount());
  for (int32_t i = 1; i < engine.DrawCount(); ++i)
    EXPECT_LE(engine.DrawAt(i - 1)->Z(), engine.DrawAt(i)->Z()) << "at " << i;
  // Sorted depths alone would not reveal a sprite listed twice while another is lost, so each one
  // is also counted. The sum adds 1 for every slot that holds s.
  for (TProbe* s : sprites) {
    int32_t seen = 0;
    for (int32_t i = 0; i < engine.DrawCount(); ++i) seen += engine.DrawAt(i) == s;
    EXPECT_EQ(seen, 1) << "each child exactly once in the draw order";
  }
}

TEST_F(SpriteTreeTest, ChildAtErrorsTellNoListFromOutOfRange) {
  struct TCase {
    int32_t children, index;
    bool spriteError;
    const char* message;
  } cases[] = {
      {0, 0, true, "Index of the list exceeds the range. (0)"},
      {0, 3, true, "Index of the list exceeds the range. (3)"},
      {2, 2, false, "List index out of bounds (2)"},
      {2, -1, false, "List index out of bounds (-1)"},
  };
  // Which error comes depends on whether a child list exists, so each case gets a fresh engine.
  // With no children there is no list and even index 0 gives ESpriteError; with two children,
  // indexes 2 and -1 lie just outside 0..1 and give EListError.
  for (const TCase& c : cases) {
    TSpriteEngine e;
    for (int32_t i = 0; i < c.children; ++i) NewSprite<TSprite>(e);
    try {
      e.ChildAt(c.index);
      ADD_FAILURE() << "no error for index " << c.index;
    } catch (const ESpriteError& error) {
      EXPECT_TRUE(c.spriteError) << c.message;
      EXPECT_STREQ(error.what(), c.message);
    } catch (const EListError& error) {
      EXPECT_FALSE(c.spriteError) << c.message;
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(SpriteTreeTest, FreeingTheOnlyChildDropsTheLists) {
  TProbe* a = Make("a");
  TProbe* b = Make("b", a);
  b->Kill();
  engine.Purge();
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_EQ(a->DrawCount(), 0);
  // A list that was emptied but kept would report EListError, which is not caught here. The
  // ESpriteError shows that a is back in the state of a sprite that never had a child.
  try {
    a->ChildAt(0);
    ADD_FAILURE() << "no error";
  } catch (const ESpriteError& error) {
    EXPECT_STREQ(error.what(), "Index of the list exceeds the range. (0)");
  }
}

TEST_F(SpriteTreeTest, SpriteCountFollowsEveryCreationAndFree) {
  TProbe* a = Make("a");
  Make("a1", a);
  TProbe* a2 = Make("a2", a);
  Make("a2x", a2);
  Make("b");
  EXPECT_EQ(engine.SpriteCount, 5);
  // Killing a takes a1, a2 and a2x along when it is purged: 5 - 4 leaves only b, which then moves
  // up to index 0.
  a->Kill();
  engine.Purge();
  EXPECT_EQ(engine.SpriteCount, 1) << "a's whole subtree went with it";
  engine.ChildAt(0)->Kill();
  engine.Purge();
  EXPECT_EQ(engine.SpriteCount, 0);
  EXPECT_EQ(engine.ChildCount(), 0);
}

TEST_F(SpriteTreeTest, FreeingGoesChildrenFirstLastCreatedFirst) {
  {
    TSpriteEngine e;
    TProbe* a = NewSprite<TProbe>(e, "a", &log);
    NewSprite<TProbe>(*a, "a1", &log);
    TProbe* a2 = NewSprite<TProbe>(*a, "a2", &log);
    NewSprite<TProbe>(*a2, "a2x", &log);
    NewSprite<TProbe>(e, "b", &log);
    // b is never killed and yet is freed first: the engine's destructor goes through the children
    // from the last created, and the killed list does not set the order. Within a, a2 goes before
    // a1, and a2x before a2.
    a2->Kill();
    a->Kill();
  }  // the engine goes with sprites still on its killed list
  // A sprite's subtree is gone before its own destructor runs.
  EXPECT_EQ(Only(log, "free"), (TNames{"b", "a2x", "a2", "a1", "a"}));
}

TEST_F(SpriteTreeTest, PurgeFreesInReverseKillOrder) {
  TProbe* a = Make("a");
  TProbe* b = Make("b");
  TProbe* c = Make("c");
  // The kill order a, c, b differs from the creation order in both directions, so the expected b,
  // c, a cannot come from a walk over the children, which would give c, b, a or a, b, c.
  a->Kill();
  c->Kill();
  b->Kill();
  EXPECT_EQ(engine.KilledList(), (std::vector<TSprite*>{a, c, b}));
  engine.Purge();
  EXPECT_EQ(Only(log, "free"), (TNames{"b", "c", "a"}));
  EXPECT_TRUE(engine.KilledList().empty());
}

// The engine remembers the sprite of the last hit test. Once that sprite is freed or taken out
// of the tree it is forgotten: a later sprite given the same address must not pass for it (the
// match's snapshot would then depend on where memory is handed out).
TEST_F(SpriteTreeTest, TheLastHitTestsSpriteIsForgottenWhenItLeavesTheTree) {
  struct TCase {
    const char* Name;
    void (TSpriteEngine::*Leave)();
  };
  for (const TCase& c :
       {TCase{"purged", &TSpriteEngine::Purge}, TCase{"settled", &TSpriteEngine::Settle}}) {
    TSpriteEngine e;
    TProbe* hitter = NewSprite<TProbe>(e, "hitter", &log);
    TProbe* other = NewSprite<TProbe>(e, "other", &log);
    hitter->CheckHits();
    // Without this check the test for null below would also pass if the hit test had never
    // recorded a sprite.
    ASSERT_EQ(e.HitSprite, hitter) << c.Name;
    hitter->Kill();
    (e.*c.Leave)();
    EXPECT_EQ(e.HitSprite, nullptr) << c.Name;
    other->CheckHits();
    EXPECT_EQ(e.HitSprite, other) << c.Name << ": a sprite still in the tree is kept";
  }
}

// A tick's picture is painted after the tick: the sprites it killed leave the tree as Purge
// takes them, but those the paint list names live until the list is dropped.
TEST_F(SpriteTreeTest, SettleLeavesTheTreeAsPurgeButKeepsThePaintedSpritesUntilDropped) {
  TProbe* a = Make("a");
  TProbe* b = Make("b");
  TProbe* c = Make("c");
  Make("d", c);
  // The three sprites need a view and a size to be noted for painting. d is given no size and is
  // not among the three noted, so Settle has no reason to keep it.
  engine.SetView(100, 100);
  for (TProbe* p : {a, b, c}) p->Width = p->Height = 10;
  // This only notes what is to be painted. No Paint runs until PaintNoted, which is why the log
  // holds a single "paint" entry per sprite further down.
  engine.TimePass();
  ASSERT_EQ(engine.PaintList().size(), 3u);
  a->Kill();
  c->Kill();
  engine.Settle();
  EXPECT_EQ(engine.ChildCount(), 1);
  EXPECT_EQ(engine.ChildAt(0), b);
  EXPECT_EQ(DrawNames(engine), (TNames{"b"}));
  EXPECT_EQ(engine.SpriteCount, 1);
  EXPECT_TRUE(engine.KilledList().empty());
  EXPECT_EQ(Only(log, "free"), (TNames{"d"})) << "children of a settled sprite are freed as Purge";
  // a and c are already out of the tree here but are still painted, in the draw order noted during
  // the tick. Freeing them in Settle would leave dangling pointers in the paint list.
  engine.PaintNoted();
  EXPECT_EQ(Only(log, "paint"), (TNames{"c", "b", "a"}));
  engine.DropPaintList();
  EXPECT_TRUE(engine.PaintList().empty());
  EXPECT_EQ(Only(log, "free"), (TNames{"d", "c", "a"})) << "last killed first";
  // Settling inside a walk waits, as Purge does.
  b->OnStep = [this](TProbe& self) {
    self.Kill();
    engine.Settle();
  };
  // The Settle called from within the step is not made up for when the walk ends: b is still a
  // child afterwards, and a further call is needed to remove it.
  engine.Update(1);
  EXPECT_EQ(engine.ChildCount(), 1);
  engine.Settle();
  EXPECT_EQ(engine.ChildCount(), 0);
}

TEST_F(SpriteTreeTest, KilledSpriteUnderKilledParentLeavesTheListWithIt) {
  for (bool childFirst : {true, false}) {
    // The log is shared by both rounds, so it is cleared to keep the first round's entries out of
    // the second comparison.
    log.clear();
    TProbe* p = Make("p");
    TProbe* c = Make("c", p);
    if (childFirst) c->Kill();
    p->Kill();
    if (!childFirst) c->Kill();
    // Both orders must free each sprite once. With the list c, p the purge starts at p, whose
    // destruction frees c first and must also take c off the list, or c would be freed again. With
    // p, c it starts at c and then frees p.
    engine.Purge();
    EXPECT_EQ(Only(log, "free"), (TNames{"c", "p"})) << childFirst;
    EXPECT_TRUE(engine.KilledList().empty());
    EXPECT_EQ(engine.SpriteCount, 0);
  }
}

TEST_F(SpriteTreeTest, KillIsOnceAndNeverForTheEngine) {
  TProbe* a = Make("a");
  a->Kill();
  a->Kill();
  engine.Kill();
  // One entry covers both rules: a second entry for a, or one for the engine, would make the size
  // 2 or more.
  EXPECT_EQ(engine.KilledList().size(), 1u);
  EXPECT_FALSE(engine.IsDead());
  EXPECT_TRUE(a->IsDead());
  EXPECT_EQ(engine.ChildCount(), 1) << "a killed sprite stays in the tree until Purge";
}

TEST_F(SpriteTreeTest, PurgeFromInsideAWalkWaitsForTheNextPurge) {
  TProbe* a = Make("a");
  a->OnStep = [this](TProbe& self) {
    self.Kill();
    engine.Purge();  // must not free the sprite whose Step is running
  };
  engine.Update(1);
  EXPECT_EQ(engine.ChildCount(), 1);
  EXPECT_EQ(engine.KilledList().size(), 1u);
  engine.Purge();
  EXPECT_EQ(engine.ChildCount(), 0);
}

// A sprite class whose own constructor fails after the base one has joined the tree.
class TFailingSprite : public TSprite {
 public:
  // When this body throws, C++ destroys the finished TSprite base but does not run this class's
  // destructor. The base destructor alone must therefore undo the link to the parent, the place in
  // the draw order, the count and any entry in the killed list.
  TFailingSprite(TSprite* parent, bool killFirst) : TSprite(parent) {
    // Sharing depth 3 with a checks that the removal takes out this sprite and not another of
    // equal depth.
    SetZ(3);
    if (killFirst) Kill();
    throw std::runtime_error("cannot make it");
  }
};

TEST_F(SpriteTreeTest, ConstructorThatThrowsLeavesTheTreeAsItWas) {
  Make("a")->SetZ(3);
  Make("b");
  for (bool killFirst : {false, true}) {
    EXPECT_THROW(NewSprite<TFailingSprite>(engine, killFirst), std::runtime_error);
    EXPECT_EQ(engine.ChildCount(), 2);
    EXPECT_EQ(DrawNames(engine), (TNames{"b", "a"}));
    EXPECT_EQ(engine.SpriteCount, 2);
    EXPECT_TRUE(engine.KilledList().empty());
  }
  // An entry left by the failed sprite would be a dangling pointer for Purge to free. The empty
  // log then shows that a and b were not freed either.
  engine.Purge();
  EXPECT_TRUE(Only(log, "free").empty());
}

TEST_F(SpriteTreeTest, AbsolutePositionAddsTheParents) {
  TProbe* a = Make("a");
  a->X = 100.5;
  a->Y = -20;
  TProbe* b = Make("b", a);
  b->X = 10;
  b->Y = 5.25;
  EXPECT_DOUBLE_EQ(b->AbsoluteX(), 110.5);
  EXPECT_DOUBLE_EQ(b->AbsoluteY(), -14.75);
  // Without a parent there is nothing to add, so the absolute position is the sprite's own.
  TSprite orphan(nullptr);
  orphan.X = 7;
  EXPECT_DOUBLE_EQ(orphan.AbsoluteX(), 7);
}

TEST_F(SpriteTreeTest, BoundsTruncateTowardZeroAndSaturate) {
  struct TCase {
    double x;
    int32_t left, right;
  } cases[] = {
      {-0.5, 0, 40},
      {-1.5, -1, 39},
      {2.9, 2, 42},
      {1e12, INT32_MAX, INT32_MAX},
      {-1e12, INT32_MIN, INT32_MIN + 40},
  };
  // The bounds follow X on each call, so one sprite serves all cases. -1.5 gives -1, where
  // rounding down would give -2, and the right edge is -1 + 40 = 39. At 1e12 the left edge is held
  // at INT32_MAX, and adding the width must stay there too instead of overflowing.
  TProbe* s = Make("s");
  s->Width = s->Height = 40;
  for (const TCase& c : cases) {
    s->X = c.x;
    const TRect r = s->GetBounds();
    EXPECT_EQ(r.Left, c.left) << c.x;
    EXPECT_EQ(r.Right, c.right) << c.x;
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Bottom, 40);
  }
}

}  // namespace
}  // namespace bb
