// Matches of three and four seats on a hand-made board (the players placed by the test): every
// seat walks by its own command, lays its own bombs, is hurt by fire and takes power-ups, and
// the match ends a defeat delay after the fall that leaves at most one player standing. The
// same match rolled back every tick plays again to the same checksums.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/match.h"
#include "game/match_snapshot.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Grass everywhere; with boxes, a box on every other cell of the odd rows and columns. The
// seats start in the four corners (seats 3 and 4 at the bottom-left and top-right).
TMatchSetup Corners(int32_t seats, bool boxes = false, uint64_t seed = 1) {
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  if (boxes)
    for (int32_t c = 1; c < 14; c += 2)
      for (int32_t r = 1; r < 12; r += 2) setup.Map[size_t(c)][size_t(r)] = {1, 1, 1, 1, 0};
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  const TPoint more[] = {{0, 40 * 12}, {40 * 14, 0}};
  for (int32_t s = 2; s < seats; ++s) setup.MoreStarts.push_back(more[s - 2]);
  setup.Random.Seed(seed);
  setup.StartTick = kDefaultClock;
  return setup;
}

std::vector<TPlayerCommand> Idle(int32_t seats) {
  return std::vector<TPlayerCommand>(size_t(seats));
}

class SeatsTest : public ::testing::TestWithParam<int32_t> {
 protected:
  SeatsTest() { AddGameArt(images); }
  TPictureCollection images;
};

TEST_P(SeatsTest, EachSeatHasItsPlayerAtItsStart) {
  const int32_t seats = GetParam();
  TMatch match(images, Corners(seats));
  ASSERT_EQ(match.Seats(), seats);
  ASSERT_EQ(match.FPlayerList.size(), size_t(seats));
  const TPoint corners[] = {{20, 40}, {580, 520}, {20, 520}, {580, 40}};
  for (int32_t s = 0; s < seats; ++s) {
    const TPlayerSprite& player = *match.Player(s);
    EXPECT_EQ(match.FPlayerList[size_t(s)].Tag, "Player" + std::to_string(s + 1));
    EXPECT_EQ(match.FPlayerList[size_t(s)].Sprite, &player);
    EXPECT_EQ(player.Seat, s);
    EXPECT_EQ(match.SeatOf(&player), s);
    EXPECT_EQ((TPoint{int32_t(player.X), int32_t(player.Y)}), corners[s]) << "seat " << s;
    EXPECT_EQ(player.HitPoints, kStartHitPoints);
  }
  EXPECT_EQ(match.Player(seats), nullptr);
}

TEST_P(SeatsTest, CommandsForAnotherNumberOfSeatsAreRefused) {
  const int32_t seats = GetParam();
  TMatch match(images, Corners(seats));
  for (int32_t count : {seats - 1, seats + 1}) {
    EXPECT_THROW(match.Tick(16, 1, Idle(count)), EMatchError) << count;
    EXPECT_EQ(match.Ticks(), 0);
  }
}

TEST_P(SeatsTest, EverySeatWalksByItsOwnCommandOnly) {
  const int32_t seats = GetParam();
  for (int32_t walker = 0; walker < seats; ++walker) {
    TMatch match(images, Corners(seats));
    std::vector<TPoint> before;
    for (const TPlayerSprite* p : match.FPlayers) before.push_back({int32_t(p->X), int32_t(p->Y)});
    std::vector<TPlayerCommand> commands = Idle(seats);
    // Away from its corner's walls: the corners on the left walk right, the others left.
    (walker == 0 || walker == 2 ? commands[size_t(walker)].Right : commands[size_t(walker)].Left) =
        true;
    for (int i = 0; i < 10; ++i) match.Tick(16, 1, commands);
    for (int32_t s = 0; s < seats; ++s) {
      const TPoint now{int32_t(match.Player(s)->X), int32_t(match.Player(s)->Y)};
      EXPECT_EQ(now == before[size_t(s)], s != walker) << "walker " << walker << ", seat " << s;
    }
  }
}

TEST_P(SeatsTest, EverySeatLaysItsOwnBombs) {
  const int32_t seats = GetParam();
  TMatch match(images, Corners(seats));
  std::vector<TPlayerCommand> bombs = Idle(seats);
  for (TPlayerCommand& c : bombs) c.Bomb = true;
  // The first bomb may be laid once more than 210 ms have passed: in tick 14.
  for (int i = 0; i < 14; ++i) match.Tick(16, 1, bombs);
  std::vector<int32_t> owners;
  for (int32_t i = 0; i < match.Engine().ChildCount(); ++i)
    if (auto* bomb = dynamic_cast<TBombSprite*>(match.Engine().ChildAt(i)))
      owners.push_back(match.SeatOf(bomb->Owner));
  std::vector<int32_t> expected;
  for (int32_t s = 0; s < seats; ++s) expected.push_back(s);
  EXPECT_EQ(owners, expected);
  for (const TPlayerSprite* p : match.FPlayers) {
    EXPECT_EQ(p->BombCount, 1);
    ASSERT_EQ(p->Bombs.size(), 1u);
    EXPECT_EQ(p->Bombs[0]->Owner, p);
  }
}

// A bomb of the first seat's in the middle, the last seats beside it: its fire hurts them, not
// the first seat far away; a power-up under the third seat is the third seat's.
TEST_P(SeatsTest, FireHurtsAndPowerUpsGiveToTheSeatsTheyMeet) {
  const int32_t seats = GetParam();
  TMatch match(images, Corners(seats));
  TPlayerSprite& owner = *match.Player(0);
  TPlayerSprite& third = *match.Player(2);
  TPlayerSprite& last = *match.Player(seats - 1);
  third.X = CellX(6);
  third.Y = CellY(6);
  last.X = CellX(7);
  last.Y = CellY(5);
  auto* bomb = NewSprite<TBombSprite>(match.Engine(), match, owner);
  bomb->Col = 7;
  bomb->Row = 6;
  bomb->X = CellX(7);
  bomb->Y = CellY(6);
  bomb->OwnerNear = false;
  bomb->PlacedTick = match.Now() - 5000;
  owner.Bombs.push_back(bomb);
  match.Tick(16, 1, Idle(seats));  // the explosion
  match.Tick(16, 1, Idle(seats));  // the fire's hits
  EXPECT_EQ(owner.HitPoints, kStartHitPoints);
  EXPECT_EQ(third.HitPoints, kStartHitPoints - 1);
  EXPECT_EQ(last.HitPoints, kStartHitPoints - 1);
  if (seats == 3) {
    EXPECT_EQ(match.Player(1)->HitPoints, kStartHitPoints);
  }

  for (int i = 0; i < 20; ++i) match.Tick(16, 1, Idle(seats));  // the fire goes out
  auto* goods = NewSprite<TGoodsSprite>(match.Engine(), match);
  goods->Kind = kGoodsBomb;
  goods->X = third.X;
  goods->Y = third.Y;
  match.Tick(16, 1, Idle(seats));
  EXPECT_EQ(third.MaxBombs, 2);
  EXPECT_EQ(third.HitPoints, kStartHitPoints - 1 + kGoodsBomb);
  for (const TPlayerSprite* p : match.FPlayers)
    if (p != &third) {
      EXPECT_EQ(p->MaxBombs, 1);
    }
}

// Seats fall one after another, 100 ticks apart; the match ends a defeat delay (more than 375
// ticks) after the fall that leaves one standing, not after the first fall's delay.
TEST_P(SeatsTest, TheMatchEndsAfterTheFallThatLeavesOneStanding) {
  const int32_t seats = GetParam();
  TMatch match(images, Corners(seats));
  int32_t decidingTick = -1;
  for (int32_t tick = 1; tick <= 2000 && !match.Over(); ++tick) {
    const int32_t falling = (tick - 1) / 100;
    if ((tick - 1) % 100 == 0 && falling < seats - 1) {
      // Defeated in this tick's step; the dead figure shows in its time pass.
      match.Player(falling)->HitPoints = 0;
      match.Player(falling)->Defeated = true;
      if (falling == seats - 2) decidingTick = tick;
    }
    match.Tick(16, 1, Idle(seats));
    if (match.Over()) {
      EXPECT_EQ(tick, decidingTick + 376) << "the delay ran from the last fall";
    }
  }
  EXPECT_TRUE(match.Over());
  EXPECT_FALSE(match.Player(seats - 1)->Defeated);
}

// Who falls in which tick (0: stands), the places every seat ends with, and the tick the match
// ends in (the fall that leaves at most one standing, and the defeat delay of 376 ticks after it).
struct TFallCase {
  const char* Name;
  std::vector<int32_t> FallTicks;
  std::vector<int32_t> Places;
  int32_t OverTick;
};

class PlacesTest : public ::testing::TestWithParam<TFallCase> {
 protected:
  PlacesTest() { AddGameArt(images); }
  TPictureCollection images;
};

TEST_P(PlacesTest, PlayersWhoFallInTheSameTickShareTheirPlace) {
  const TFallCase& fall = GetParam();
  const int32_t seats = int32_t(fall.FallTicks.size());
  TMatch match(images, Corners(seats));
  int32_t overTick = -1;
  for (int32_t tick = 1; tick <= 1200 && !match.Over(); ++tick) {
    for (int32_t s = 0; s < seats; ++s)
      if (fall.FallTicks[size_t(s)] == tick) {
        match.Player(s)->HitPoints = 0;
        match.Player(s)->Defeated = true;
      }
    match.Tick(16, 1, Idle(seats));
    if (match.Over()) overTick = tick;
  }
  EXPECT_EQ(overTick, fall.OverTick);
  EXPECT_EQ(match.Places(), fall.Places);
}

INSTANTIATE_TEST_SUITE_P(
    Falls, PlacesTest,
    ::testing::Values(TFallCase{"TwoSeats", {0, 5}, {1, 2}, 5 + 376},
                      TFallCase{"TwoFallTogetherOneStands", {9, 0, 9}, {2, 1, 2}, 9 + 376},
                      TFallCase{"TwoLastFallTogether", {1, 80, 80}, {3, 1, 1}, 80 + 376},
                      TFallCase{"OneByOne", {1, 40, 0, 80}, {4, 3, 1, 2}, 80 + 376},
                      TFallCase{"TwoTogetherAfterOne", {1, 50, 50, 0}, {4, 2, 2, 1}, 50 + 376},
                      TFallCase{"AllTogether", {7, 7, 7, 7}, {1, 1, 1, 1}, 7 + 376}),
    [](const auto& param) { return std::string(param.param.Name); });

// Before the end: whoever stands shares the first place, the fallen follow.
TEST(PlacesWhilePlaying, TheFallenRankBehindEveryoneStanding) {
  TPictureCollection images;
  AddGameArt(images);
  TMatch match(images, Corners(4));
  EXPECT_EQ(match.Places(), (std::vector<int32_t>{1, 1, 1, 1}));
  match.Player(2)->HitPoints = 0;
  match.Player(2)->Defeated = true;
  match.Tick(16, 1, Idle(4));
  EXPECT_EQ(match.Places(), (std::vector<int32_t>{1, 1, 4, 1}));
  for (int i = 0; i < 10; ++i) match.Tick(16, 1, Idle(4));
  match.Player(0)->HitPoints = 0;
  match.Player(0)->Defeated = true;
  match.Tick(16, 1, Idle(4));
  EXPECT_FALSE(match.Over());
  EXPECT_EQ(match.Places(), (std::vector<int32_t>{3, 1, 4, 1}));
}

// Two players who wander the board with boxes and lay bombs now and then, and the others after
// them: power-ups take rolls, fire hits, and every tick is rolled back 3 ticks and played again.
TEST_P(SeatsTest, RolledBackEveryTickThePlayGivesTheSameChecksums) {
  const int32_t seats = GetParam();
  TMatch match(images, Corners(seats, true, 5));
  constexpr int32_t kDepth = 3;
  std::array<TMatchSnapshot, kDepth + 1> before;
  std::vector<std::vector<TPlayerCommand>> played;
  std::vector<uint64_t> sums;
  std::mt19937 random(11);
  std::vector<int32_t> direction(size_t(seats), 4), left(size_t(seats), 0);
  TMatchSnapshot scratch;
  int32_t hits = 0;
  for (int32_t tick = 0; tick < 1500 && !match.Over(); ++tick) {
    std::vector<TPlayerCommand> commands = Idle(seats);
    for (int32_t s = 0; s < seats; ++s) {
      if (left[size_t(s)]-- <= 0) {
        left[size_t(s)] = int32_t(random() % 30) + 5;
        direction[size_t(s)] = int32_t(random() % 5);
      }
      commands[size_t(s)] = TPlayerCommand::FromBits(
          uint8_t((direction[size_t(s)] < 4 ? 1 << direction[size_t(s)] : 0) |
                  (random() % 9 == 0 ? 16 : 0)));
    }
    before[size_t(tick % (kDepth + 1))].Save(match);
    match.Tick(16, 1, commands);
    for (const TSoundCue& cue : match.Cues()) hits += cue.Event == TSoundEvent::Hit;
    played.push_back(commands);
    scratch.Save(match);
    sums.push_back(scratch.Checksum());
    if (tick + 1 < kDepth) continue;
    const int32_t from = tick + 1 - kDepth;
    before[size_t(from % (kDepth + 1))].Restore(match);
    for (int32_t t = from; t <= tick; ++t) {
      match.Tick(16, 1, played[size_t(t)]);
      scratch.Save(match);
      ASSERT_EQ(scratch.Checksum(), sums[size_t(t)]) << "tick " << t << " played again";
    }
  }
  EXPECT_GT(hits, 0) << "the match was busy";
}

INSTANTIATE_TEST_SUITE_P(ThreeAndFour, SeatsTest, ::testing::Values(3, 4),
                         [](const auto& param) { return std::to_string(param.param) + "_seats"; });

TEST(SeatCountTest, MoreThanFourSeatsAreRefused) {
  TPictureCollection images;
  AddGameArt(images);
  TMatchSetup setup = Corners(4);
  setup.MoreStarts.push_back({40 * 7, 40 * 6});
  EXPECT_THROW(TMatch(images, std::move(setup)), EMatchError);
}

}  // namespace
}  // namespace bb::test
