// Four seats on a hand-made board: every seat starts with its own figure and the traits of its
// kind (seats 1 and 2 exactly as they always were), and pushes boxes, takes power-ups, is hurt
// by fire and falls exactly as the first two do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/match.h"
#include "game/player.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

constexpr int32_t kSeats = 4;

// Grass everywhere, the seats in the corners: 1 top left, 2 bottom right, 3 top right, 4
// bottom left, as the shipped levels place them.
TMatchSetup FourCorners() {
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  setup.MoreStarts = {TPoint{40 * 14, 0}, TPoint{0, 40 * 12}};
  setup.Random.Seed(1);
  setup.StartTick = kDefaultClock;
  return setup;
}

std::vector<TPlayerCommand> Idle() { return std::vector<TPlayerCommand>(kSeats); }

class FourSeatsTest : public ::testing::Test {
 protected:
  FourSeatsTest() { AddGameArt(images); }
  TPictureCollection images;
};

TEST_F(FourSeatsTest, EverySeatHasItsFigureAndTheTraitsOfItsKind) {
  struct Case {
    const char* figure;
    const char* dead;
    double speed;
    int32_t power;
  };
  // Runners and bombers take turns; the first two seats are the game's two players.
  const Case cases[kSeats] = {
      {"player2", "dead", 2000.0, 1},
      {"player1", "dead", 1500.0, 2},
      {"player3", "dead3", 2000.0, 1},
      {"player4", "dead4", 1500.0, 2},
  };
  TMatch match(images, FourCorners());
  for (int32_t s = 0; s < kSeats; ++s) {
    SCOPED_TRACE("seat " + std::to_string(s + 1));
    const TPlayerSprite& player = *match.Player(s);
    EXPECT_EQ(player.Body->Image->Name(), cases[s].figure);
    EXPECT_EQ(player.Speed, cases[s].speed);
    EXPECT_EQ(player.Power, cases[s].power);
    EXPECT_EQ(player.MaxBombs, 1);
    EXPECT_EQ(player.HitPoints, kStartHitPoints);
    EXPECT_EQ((TStartingTraits{player.Speed, player.Power, player.MaxBombs}), StartingTraits(s));
  }
  for (TPlayerSprite* player : match.FPlayers) {
    player->HitPoints = 0;
    player->Defeated = true;
  }
  match.Tick(16, 1, Idle());
  for (int32_t s = 0; s < kSeats; ++s)
    EXPECT_EQ(match.Player(s)->Body->Image->Name(), cases[s].dead) << "seat " << s + 1;
}

// Each seat walks towards the middle against a pushable box beside its start: every box moves
// one cell, and seats of a kind walk exactly as far.
TEST_F(FourSeatsTest, EverySeatPushesABoxAlike) {
  TMatchSetup setup = FourCorners();
  const TMapCell box{1, 1, 1, 1, 0};
  const int32_t rows[kSeats] = {0, 12, 0, 12};
  const int32_t boxCols[kSeats] = {1, 13, 13, 1};
  for (int32_t s = 0; s < kSeats; ++s) setup.Map[size_t(boxCols[s])][size_t(rows[s])] = box;
  TMatch match(images, std::move(setup));
  std::vector<TPlayerCommand> walk = Idle();
  walk[0].Right = walk[3].Right = true;
  walk[1].Left = walk[2].Left = true;
  std::vector<double> startX;
  for (const TPlayerSprite* player : match.FPlayers) startX.push_back(player->X);
  for (int i = 0; i < 10; ++i) match.Tick(16, 1, walk);  // one push each, not two
  for (int32_t s = 0; s < kSeats; ++s) {
    SCOPED_TRACE("seat " + std::to_string(s + 1));
    const int32_t pushedTo = boxCols[s] + (boxCols[s] == 1 ? 1 : -1);
    EXPECT_EQ(match.FMap[size_t(pushedTo)][size_t(rows[s])].Obstacle, 1);
    EXPECT_EQ(match.FMap[size_t(boxCols[s])][size_t(rows[s])].Obstacle, 0);
  }
  const double walked[kSeats] = {match.Player(0)->X - startX[0], startX[1] - match.Player(1)->X,
                                 startX[2] - match.Player(2)->X, match.Player(3)->X - startX[3]};
  EXPECT_GT(walked[0], 10.0);
  EXPECT_EQ(walked[2], walked[0]) << "the runners";
  EXPECT_EQ(walked[3], walked[1]) << "the bombers";
}

// A bomb of each seat in turn goes off among the three others: each of them loses one hit point,
// the owner none, whoever the owner is.
TEST_F(FourSeatsTest, FireOfEverySeatHurtsEveryOtherSeatAlike) {
  for (int32_t owner = 0; owner < kSeats; ++owner) {
    SCOPED_TRACE("bomb of seat " + std::to_string(owner + 1));
    TMatch match(images, FourCorners());
    const TPoint around[] = {{6, 6}, {8, 6}, {7, 5}};
    int32_t next = 0;
    for (int32_t s = 0; s < kSeats; ++s) {
      if (s == owner) continue;
      match.Player(s)->X = CellX(around[next].X);
      match.Player(s)->Y = CellY(around[next].Y);
      ++next;
    }
    TPlayerSprite& bomber = *match.Player(owner);
    auto* bomb = NewSprite<TBombSprite>(match.Engine(), match, bomber);
    bomb->Col = 7;
    bomb->Row = 6;
    bomb->X = CellX(7);
    bomb->Y = CellY(6);
    bomb->OwnerNear = false;
    bomb->PlacedTick = match.Now() - 5000;
    bomber.Bombs.push_back(bomb);
    match.Tick(16, 1, Idle());  // the explosion
    match.Tick(16, 1, Idle());  // the fire's hits
    for (int32_t s = 0; s < kSeats; ++s)
      EXPECT_EQ(match.Player(s)->HitPoints, kStartHitPoints - (s == owner ? 0 : 1))
          << "seat " << s + 1;
  }
}

// Every kind of power-up under every seat: the same gain for each seat over its own start.
TEST_F(FourSeatsTest, EverySeatTakesPowerUpsAlike) {
  struct Case {
    int32_t kind;
    int32_t bombs, power;
    double speed;
  };
  const Case cases[] = {
      {kGoodsBomb, 1, 0, 0.0}, {kGoodsPower, 0, 1, 0.0}, {kGoodsSpeed, 0, 0, kSpeedBoost}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    TMatch match(images, FourCorners());
    for (TPlayerSprite* player : match.FPlayers) {
      auto* goods = NewSprite<TGoodsSprite>(match.Engine(), match);
      goods->Kind = c.kind;
      goods->X = player->X;
      goods->Y = player->Y;
    }
    match.Tick(16, 1, Idle());
    for (int32_t s = 0; s < kSeats; ++s) {
      const TPlayerSprite& player = *match.Player(s);
      const TStartingTraits start = StartingTraits(s);
      EXPECT_EQ(player.MaxBombs, start.MaxBombs + c.bombs) << "seat " << s + 1;
      EXPECT_EQ(player.Power, start.Power + c.power) << "seat " << s + 1;
      EXPECT_EQ(player.Speed, start.Speed + c.speed) << "seat " << s + 1;
      EXPECT_EQ(player.HitPoints, kStartHitPoints + c.kind) << "seat " << s + 1;
    }
  }
}

}  // namespace
}  // namespace bb::test
