// The world snapshot that rollback stands on: a world put back and played again with the same
// keys must go exactly where it went the first time, whatever was made or destroyed since the
// snapshot (bombs, fire, boxes, power-ups), and the checksum must tell different worlds apart.
#include "game/world_snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/test_world.h"

namespace bb::test {
namespace {

constexpr TPress kR = kUp1, kF = kDown1, kD = kLeft1, kG = kRight1, kA = kBomb1;
constexpr TPress kUp = kUp2, kDown = kDown2, kLeft = kLeft2, kRight = kRight2, kSlash = kBomb2;

// A sprite of the screen's, not of the match: made before the level, left alone by snapshots.
class TPointerSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

// A busy little match: boxes all around, both players walking and laying bombs, a pointer of
// the screen's on top.
struct TBusyWorld {
  TTestHub hub;
  TPointerSprite* pointer = nullptr;
  TBusyWorld() {
    pointer = NewSprite<TPointerSprite>(hub.Engine());
    pointer->SetZ(10000);
    hub.GroundEverywhere();
    for (int32_t col = 1; col < 14; col += 2)
      for (int32_t row = 1; row < 12; row += 2) hub.PutBox(col, row, col % 4 == 1);
    hub.PutBuilding(0, 12);
    hub.StartOn(0, 0, 14, 12);
    hub.StartMatch();
    hub.Random().Seed(5);
  }
  // The keys of frame f: each player turns every few frames and lays a bomb now and then.
  void Keys(int32_t f) {
    hub.ReleaseAll();
    const TPress walk1[] = {kG, kF, kD, kR}, walk2[] = {kLeft, kUp, kRight, kDown};
    hub.Hold(walk1[(f / 23) % 4]);
    hub.Hold(walk2[(f / 31) % 4]);
    if (f % 40 < 3) hub.Hold(kA);
    if (f % 52 < 3) hub.Hold(kSlash);
  }
  // Everything that is not in the world snapshot: the clock and the random generator.
  struct TRest {
    uint32_t Clock;
    TRandom Random;
  };
  TRest Rest() { return {hub.Now(), hub.Random()}; }
  void Put(const TRest& rest) {
    hub.SetClock(rest.Clock);
    hub.Random() = rest.Random;
  }
  void Play(int32_t from, int32_t to) {
    for (int32_t f = from; f < to; ++f) {
      Keys(f);
      hub.Frame();
    }
  }
  // The saved world's sum, which the world's own walk must give as well.
  uint64_t Sum() {
    TWorldSnapshot s;
    s.Save(hub);
    EXPECT_EQ(WorldChecksum(hub), s.Checksum());
    return s.Checksum();
  }
};

TEST(WorldSnapshot, APutBackWorldPlaysOnExactlyAsBefore) {
  constexpr int32_t kFrames = 700;
  TBusyWorld w;
  std::vector<TWorldSnapshot> snapshots(kFrames);
  std::vector<TBusyWorld::TRest> rests;
  std::vector<uint64_t> sums;
  for (int32_t f = 0; f < kFrames; ++f) {
    snapshots[size_t(f)].Save(w.hub);
    rests.push_back(w.Rest());
    sums.push_back(snapshots[size_t(f)].Checksum());
    w.Play(f, f + 1);
  }
  const uint64_t end = w.Sum();
  ASSERT_GT(w.hub.Living<TFireSprite>().size() + w.hub.Living<TBombSprite>().size(), 0u);
  // Back to a few points and on to the end again: the same sums on the way, the same end.
  for (int32_t from : {0, 100, 333, 650, 699}) {
    SCOPED_TRACE(from);
    snapshots[size_t(from)].Restore(w.hub);
    w.Put(rests[size_t(from)]);
    EXPECT_EQ(w.Sum(), sums[size_t(from)]);
    for (int32_t f = from; f < kFrames; ++f) {
      ASSERT_EQ(w.Sum(), sums[size_t(f)]) << "frame " << f;
      w.Play(f, f + 1);
    }
    EXPECT_EQ(w.Sum(), end);
  }
}

TEST(WorldSnapshot, SyncTestEveryFrameFindsNoDifference) {
  // What rollback does at its worst: every frame, eight frames back and forward again.
  TBusyWorld w;
  constexpr int32_t kBack = 8;
  std::vector<TWorldSnapshot> ring(kBack + 1);
  std::vector<TBusyWorld::TRest> rests(kBack + 1);
  std::vector<uint64_t> sums(kBack + 1);
  for (int32_t f = 0; f < 400; ++f) {
    ring[size_t(f % (kBack + 1))].Save(w.hub);
    rests[size_t(f % (kBack + 1))] = w.Rest();
    w.Play(f, f + 1);
    sums[size_t(f % (kBack + 1))] = w.Sum();
    if (f < kBack) continue;
    const int32_t from = f - kBack + 1;
    ring[size_t(from % (kBack + 1))].Restore(w.hub);
    w.Put(rests[size_t(from % (kBack + 1))]);
    for (int32_t g = from; g <= f; ++g) {
      w.Play(g, g + 1);
      ASSERT_EQ(w.Sum(), sums[size_t(g % (kBack + 1))]) << "frame " << g << " replayed at " << f;
    }
  }
}

TEST(WorldSnapshot, TheScreensOwnSpritesStayAsTheyAre) {
  TBusyWorld w;
  w.Play(0, 30);
  TWorldSnapshot snapshot;
  snapshot.Save(w.hub);
  const uint64_t sum = snapshot.Checksum();
  w.Play(30, 90);
  w.pointer->X = 123;
  snapshot.Restore(w.hub);
  EXPECT_EQ(w.hub.Engine().ChildAt(0), w.pointer);
  EXPECT_EQ(w.pointer->X, 123);
  EXPECT_EQ(w.hub.Engine().DrawAt(w.hub.Engine().DrawCount() - 1), w.pointer);
  EXPECT_EQ(w.Sum(), sum);
  // A pointer that moved is no difference in the match.
  w.pointer->Y = 77;
  EXPECT_EQ(w.Sum(), sum);
  // One that is gone cannot be put back around.
  w.pointer->Kill();
  w.hub.Engine().Purge();
  EXPECT_THROW(snapshot.Restore(w.hub), ESnapshotError);
}

TEST(WorldSnapshot, TheChecksumSeesEveryKindOfChange) {
  TBusyWorld w;
  w.Play(0, 60);
  const uint64_t base = w.Sum();
  TWorldSnapshot snapshot;
  snapshot.Save(w.hub);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a position", [&] { w.hub.P1().X += 1; }},
      {"a hit point", [&] { w.hub.P2().HitPoints -= 1; }},
      {"a cell", [&] { w.hub.Cell(3, 3).Breakable ^= 1; }},
      {"a frame", [&] { w.hub.P1().Body->FramePos += 0.5; }},
      {"the state", [&] { w.hub.FMatchPhase = kMatchOver; }},
      {"a new bomb", [&] { w.hub.LayBomb(w.hub.P2(), 7, 7); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_NE(w.Sum(), base) << what;
    snapshot.Restore(w.hub);
    EXPECT_EQ(w.Sum(), base) << what;
  }
}

// What decides nothing in play (the tallies of one's own fire, whose blast a bomb belongs to)
// still comes back with the world, and is no difference to the sum.
TEST(WorldSnapshot, TalliesComeBackWithTheWorldButAreNotSummed) {
  TBusyWorld w;
  w.Play(0, 60);
  TBombSprite& bomb = w.hub.LayBomb(w.hub.P2(), 7, 7);
  bomb.Origin = &w.hub.P1();
  w.hub.P1().OwnFireHits = 3;
  TWorldSnapshot snapshot;
  snapshot.Save(w.hub);
  const uint64_t sum = w.Sum();
  w.hub.P1().OwnFireHits = 5;
  bomb.Origin = nullptr;
  EXPECT_EQ(w.Sum(), sum);
  snapshot.Restore(w.hub);
  EXPECT_EQ(w.hub.P1().OwnFireHits, 3);
  std::vector<TBombSprite*> bombs = w.hub.Living<TBombSprite>();
  ASSERT_FALSE(bombs.empty());
  EXPECT_EQ(bombs.back()->Origin, &w.hub.P1());
  EXPECT_EQ(bombs.back()->Owner, &w.hub.P2());
}

}  // namespace
}  // namespace bb::test
