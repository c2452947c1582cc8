// The end of a match: defeat, the dead figure, the six seconds, the result screen; and a whole
// scripted match that must play the same wherever the 32-bit clock stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game/test_world.h"

namespace bb::test {
namespace {

constexpr TPress kR = kUp1, kA = kBomb1;

// Defeats the players given in the next update: a power-1 bomb of the other player explodes
// under them.
void Burn(TTestHub& hub, std::vector<TPlayerSprite*> victims) {
  for (TPlayerSprite* p : victims) {
    p->HitPoints = 1;
    p->X = CellX(7);
    p->Y = CellY(6);
  }
  hub.P2().Power = 1;
  hub.LayBomb(hub.P2(), 7, 6).PlacedTick = hub.Now() - 5000;
  hub.Frame();  // the explosion
}

struct TMatchWorld {
  TMatchWorld() {
    hub.GroundEverywhere();
    hub.StartOn(2, 2, 12, 10);
    hub.StartMatch();
  }
  TTestHub hub;
};

TEST(DefeatTest, DeadFigureThenTheResultAfter6000Ms) {
  TMatchWorld w;
  TPlayerSprite& p = w.hub.P1();
  Burn(w.hub, {&p});
  w.hub.Frame();  // hit in the update, dead figure in the render
  ASSERT_TRUE(p.Defeated);
  EXPECT_TRUE(p.DeadShown);
  EXPECT_EQ(p.DeathTick, w.hub.Now());
  EXPECT_EQ(p.Body->Image->Name(), "dead");
  EXPECT_EQ(p.Body->FrameCount, 2);
  EXPECT_TRUE(p.Body->LoopFrames);
  EXPECT_EQ(p.Body->FrameSpeed, 0.03);
  EXPECT_EQ(p.Body->FrameIndex(), 0);
  // Six seconds of lying still, whatever the keys say.
  const double x = p.X, y = p.Y;
  w.hub.Hold(kR);
  w.hub.Hold(kA);
  w.hub.Frames(375);  // exactly 6000 ms
  EXPECT_EQ(w.hub.FMatchPhase, kMatchPlaying);
  EXPECT_EQ((std::pair{p.X, p.Y}), (std::pair{x, y}));
  EXPECT_TRUE(p.Bombs.empty());
  w.hub.Frame();
  EXPECT_EQ(w.hub.FMatchPhase, kMatchOver);
  // Both players stay for the result screen and the program's end.
  EXPECT_FALSE(p.IsDead());
  EXPECT_FALSE(p.Body->IsDead());
  EXPECT_FALSE(w.hub.P2().IsDead());
  EXPECT_TRUE(w.hub.Engine().KilledList().empty());
  EXPECT_EQ(w.hub.FPlayerList.size(), 2u);
}

TEST(DefeatTest, TheDelayStartsOnlyWithTheDeadFigure) {
  TMatchWorld w;
  TPlayerSprite& p = w.hub.P1();
  p.Defeated = true;  // DeathTick still 0, nothing painted yet
  for (int i = 0; i < 5; ++i) {
    w.hub.Advance(10000);
    w.hub.Engine().Update(1);
  }
  EXPECT_EQ(w.hub.FMatchPhase, kMatchPlaying);
  w.hub.Frame();
  ASSERT_TRUE(p.DeadShown);
  w.hub.Frames(375);
  EXPECT_EQ(w.hub.FMatchPhase, kMatchPlaying);
  w.hub.Frame();
  EXPECT_EQ(w.hub.FMatchPhase, kMatchOver);
}

TEST(DefeatTest, BothDefeatedInOneFrameEndTheMatchOnce) {
  TMatchWorld w;
  Burn(w.hub, {w.hub.Player(0), w.hub.Player(1)});
  w.hub.Frame();
  ASSERT_TRUE(w.hub.P1().Defeated && w.hub.P2().Defeated);
  ASSERT_EQ(w.hub.P1().DeathTick, w.hub.P2().DeathTick);
  w.hub.Frames(375);
  EXPECT_EQ(w.hub.FMatchPhase, kMatchPlaying);
  // One update: the first player's step ends the match, the second's sees it ended.
  w.hub.Advance(kFrameMs);
  w.hub.Engine().Update(1);
  EXPECT_EQ(w.hub.FMatchPhase, kMatchOver);
  EXPECT_FALSE(w.hub.P1().IsDead());
  EXPECT_FALSE(w.hub.P2().IsDead());
  EXPECT_TRUE(w.hub.Engine().KilledList().empty());
  // The same picture as a removal would have left: the frame is still drawn once.
  w.hub.Engine().RenderAll();
  w.hub.Engine().Purge();
  EXPECT_EQ(w.hub.FPlayerList[0].Sprite, w.hub.Player(0));
  EXPECT_EQ(w.hub.FPlayerList[1].Sprite, w.hub.Player(1));
}

TEST(DefeatTest, StoppedPlayersDoNothing) {
  TMatchWorld w;
  w.hub.P1().Stopped = true;
  const double y = w.hub.P1().Y;
  w.hub.Hold(kR);
  w.hub.Hold(kA);
  w.hub.Frames(30);
  EXPECT_EQ(w.hub.P1().Y, y);
  EXPECT_EQ(w.hub.P1().BombCount, 0);
}

// --- The whole match, anywhere on the clock ---

struct TFrameDigest {
  double X1, Y1, X2, Y2;
  int32_t Hp1, Hp2, Bombs1, Fire, Goods, Pattern1, Pattern2;
  uint8_t State;
  bool operator==(const TFrameDigest&) const = default;
};

struct TRun {
  std::vector<TFrameDigest> Frames;
  int32_t DeathFrame = -1;  // the frame whose render put on the dead figure
};

TRun PlayScript(uint32_t clock) {
  TTestHub hub(clock);
  hub.GroundEverywhere();
  hub.StartOn(7, 6, 7, 9);
  hub.PutBox(8, 6);
  hub.StartMatch();
  hub.P2().HitPoints = 1;
  hub.Random().Script({998, 3});  // the box leaves a speed power-up
  struct TStep {
    std::vector<TPress> Keys;
    int32_t Frames;
  };
  const TStep script[] = {
      {{kA}, 14},    // the first player lays a bomb at (7, 6) in frame 14
      {{kR}, 45},    // and walks up, out of its reach
      {{}, 180},     //
      {{kUp2}, 40},  // the second player walks up into the fire (frame 265) and is hit next frame
      {{kRight1}, 30},  // the first player walks right, over the power-up's column
      {{kDown1}, 25},   // and down onto it
      {{}, 400},        // the second player lies dead, then the match ends
  };
  TRun run;
  for (const TStep& step : script) {
    hub.ReleaseAll();
    for (TPress key : step.Keys) hub.Hold(key);
    for (int32_t i = 0; i < step.Frames; ++i) {
      hub.Frame();
      if (run.DeathFrame < 0 && hub.P2().DeadShown) run.DeathFrame = int32_t(run.Frames.size()) + 1;
      run.Frames.push_back({hub.P1().X, hub.P1().Y, hub.P2().X, hub.P2().Y, hub.P1().HitPoints,
                            hub.P2().HitPoints, hub.P1().BombCount,
                            int32_t(hub.Living<TFireSprite>().size()),
                            int32_t(hub.Living<TGoodsSprite>().size()), hub.P1().Body->FrameIndex(),
                            hub.P2().Body->FrameIndex(), hub.FMatchPhase});
    }
  }
  return run;
}

TEST(ClockWrapTest, AMatchPlaysTheSameAnywhereOnTheClock) {
  const TRun base = PlayScript(kDefaultClock);
  // The script does what it says: an explosion, a power-up taken, a defeat, the result.
  ASSERT_GT(base.DeathFrame, 0);
  EXPECT_EQ(base.Frames.back().State, kMatchOver);
  EXPECT_EQ(base.Frames.back().Hp2, 0);
  EXPECT_EQ(base.Frames.back().Hp1, 13);
  EXPECT_EQ(base.Frames.back().Goods, 0);
  // Starts that wrap before the first bomb, during its fuse, during the six seconds, and one
  // that puts the dead figure on at tick 0 exactly.
  const uint32_t starts[] = {
      0xFFFFFFFFu,
      0xFFFFFFFFu - 2000,
      0xFFFFFFFFu - 4100,
      uint32_t(0) - uint32_t(base.DeathFrame + 100) * kFrameMs,
      uint32_t(0) - uint32_t(base.DeathFrame) * kFrameMs,
  };
  for (uint32_t start : starts) {
    const TRun run = PlayScript(start);
    EXPECT_EQ(run.DeathFrame, base.DeathFrame) << start;
    ASSERT_EQ(run.Frames.size(), base.Frames.size());
    for (size_t i = 0; i < run.Frames.size(); ++i)
      ASSERT_EQ(run.Frames[i], base.Frames[i]) << "start " << start << " frame " << i;
  }
}

}  // namespace
}  // namespace bb::test
