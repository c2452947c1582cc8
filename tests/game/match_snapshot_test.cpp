// The whole match saved and put back: a match rolled back and played again with the same
// commands must be the match that was never rolled back, in every detail the rules care about
// and in its checksum, with the clock and the random generator going back with it.
#include "game/match_snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/match.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Grass, boxes in rows (power-ups take rolls), a few buildings; players in opposite corners.
TMatchSetup BoxRows(uint64_t seed) {
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  for (int32_t c = 1; c < 14; c += 2)
    for (int32_t r = 1; r < 12; r += 2) setup.Map[size_t(c)][size_t(r)] = {1, 1, 1, 1, 0};
  setup.Map[7][6] = {1, 2, 0, 0, 0};
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  setup.Random.Seed(seed);
  setup.StartTick = kDefaultClock;
  return setup;
}

// Walks for a while in one direction, lays a bomb now and then.
TPlayerCommand Wander(std::mt19937& random, int32_t& left, int32_t& direction) {
  if (left-- <= 0) {
    left = int32_t(random() % 30) + 5;
    direction = int32_t(random() % 5);
  }
  return TPlayerCommand::FromBits(
      uint8_t((direction < 4 ? 1 << direction : 0) | (random() % 7 == 0 ? 16 : 0)));
}

struct TScript {
  std::vector<std::array<TPlayerCommand, 2>> Ticks;
  explicit TScript(int32_t count) {
    std::mt19937 a(1), b(2);
    int32_t leftA = 0, leftB = 0, dirA = 4, dirB = 4;
    for (int32_t t = 0; t < count; ++t)
      Ticks.push_back({Wander(a, leftA, dirA), Wander(b, leftB, dirB)});
  }
};

// The saved match's sum, which the match's own walk must give as well.
uint64_t Sum(TMatch& match) {
  TMatchSnapshot s;
  s.Save(match);
  EXPECT_EQ(MatchChecksum(match), s.Checksum());
  return s.Checksum();
}

class MatchSnapshotTest : public ::testing::Test {
 protected:
  MatchSnapshotTest() { AddGameArt(images); }
  TPictureCollection images;
};

TEST_F(MatchSnapshotTest, RollingBackEveryTickPlaysTheMatchThatWasNeverRolledBack) {
  constexpr int32_t kTicks = 1200;
  const TScript script(kTicks);
  TMatch straight(images, BoxRows(3));
  std::vector<uint64_t> sums;
  int32_t boxes = 0, powerUps = 0;
  for (const auto& c : script.Ticks) {
    straight.Tick(16, 1, c);
    sums.push_back(Sum(straight));
    for (const TSoundCue& cue : straight.Cues()) {
      boxes += cue.Event == TSoundEvent::BoxBroken;
      powerUps += cue.Event == TSoundEvent::PowerUpAppear;
    }
  }
  // Boxes broke and power-ups came (rolls taken): a match with something to roll back.
  ASSERT_GT(boxes, 2) << powerUps;
  ASSERT_GT(powerUps, 0) << boxes;
  for (int32_t k : {1, 3, 8}) {
    SCOPED_TRACE(k);
    TMatch match(images, BoxRows(3));
    std::vector<TMatchSnapshot> ring(size_t(k) + 1);
    for (int32_t t = 0; t < kTicks; ++t) {
      ring[size_t(t % (k + 1))].Save(match);
      match.Tick(16, 1, script.Ticks[size_t(t)]);
      if (t + 1 < k) continue;
      const int32_t from = t + 1 - k;
      ring[size_t(from % (k + 1))].Restore(match);
      for (int32_t u = from; u <= t; ++u) {
        match.Tick(16, 1, script.Ticks[size_t(u)]);
        ASSERT_EQ(Sum(match), sums[size_t(u)]) << "tick " << u << " played again at tick " << t;
      }
    }
    EXPECT_EQ(match.Now(), straight.Now());
    EXPECT_EQ(match.Ticks(), straight.Ticks());
    EXPECT_EQ(match.Player(0)->X, straight.Player(0)->X);
    EXPECT_EQ(match.Player(1)->HitPoints, straight.Player(1)->HitPoints);
    EXPECT_EQ(match.Engine().ChildCount(), straight.Engine().ChildCount());
    EXPECT_EQ(match.FMap, straight.FMap);
  }
}

TEST_F(MatchSnapshotTest, TheClockTheTickCountAndTheGeneratorGoBackToo) {
  TMatch match(images, BoxRows(9));
  TMatchSnapshot snapshot;
  snapshot.Save(match);
  const uint64_t sum = snapshot.Checksum();
  const uint32_t now = match.Now();
  match.Tick(48, 3, Two());
  match.Random().UniformBelow(10);
  EXPECT_NE(Sum(match), sum);
  snapshot.Restore(match);
  EXPECT_EQ(match.Now(), now);
  EXPECT_EQ(match.Ticks(), 0);
  EXPECT_EQ(Sum(match), sum);
  // One roll more is another match.
  match.Random().UniformBelow(10);
  EXPECT_NE(Sum(match), sum);
}

}  // namespace
}  // namespace bb::test
