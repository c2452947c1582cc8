// The match as an object of its own: built from a level, stepped one command per player per
// tick, drawn only when asked, and telling what it sounded like.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/match.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// A field of grass with a ring of boxes around the middle and a few buildings; the players start
// in opposite corners.
TMatchSetup BoxField(uint64_t seed) {
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  for (int32_t c = 3; c <= 11; ++c)
    for (int32_t r : {3, 9}) setup.Map[size_t(c)][size_t(r)] = {1, 1, 1, 1, 0};
  for (int32_t r = 4; r <= 8; ++r)
    for (int32_t c : {3, 11}) setup.Map[size_t(c)][size_t(r)] = {1, 1, 1, 1, 0};
  for (int32_t c : {5, 9}) setup.Map[size_t(c)][6] = {1, 2, 0, 0, 0};
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  setup.Random.Seed(seed);
  setup.StartTick = kDefaultClock;
  return setup;
}

// Everything a tick can change that the rules care about, as text.
std::string Digest(TMatch& match) {
  std::ostringstream out;
  out.precision(17);
  out << match.FMatchPhase << " " << match.Now() << "\n";
  for (const TPlayerSprite* p : match.FPlayers)
    out << p->X << "," << p->Y << " hp" << p->HitPoints << " d" << p->Defeated << " pw" << p->Power
        << " b" << p->BombCount << "/" << p->MaxBombs << " s" << p->Speed << " dir"
        << int(p->Direction) << " fig" << p->Body->FrameIndex() << " walk" << p->WalkFrame << "\n";
  TSpriteEngine& engine = match.Engine();
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* s = engine.ChildAt(i);
    out << typeid(*s).name() << "@" << s->X << "," << s->Y << " z" << s->Z() << " dead"
        << s->IsDead();
    if (auto* goods = dynamic_cast<TGoodsSprite*>(s))
      out << " kind" << goods->Kind << " bob" << goods->BobUp;
    out << "\n";
  }
  for (const auto& column : match.FMap)
    for (const TMapCell& cell : column) out << int(cell.Obstacle);
  for (const TSoundCue& cue : match.Cues()) out << " " << SoundEventName(cue.Event) << cue.Variant;
  return out.str();
}

// Commands that walk for a while in one direction and now and then lay a bomb.
class TWanderer {
 public:
  explicit TWanderer(uint32_t seed) : random_(seed) {}
  TPlayerCommand Next() {
    if (left_-- <= 0) {
      left_ = int32_t(random_() % 40) + 5;
      direction_ = int32_t(random_() % 5);
    }
    TPlayerCommand c;
    c.Up = direction_ == 0;
    c.Down = direction_ == 1;
    c.Left = direction_ == 2;
    c.Right = direction_ == 3;
    c.Bomb = random_() % 23 == 0;
    return c;
  }

 private:
  std::mt19937 random_;
  int32_t left_ = 0;
  int32_t direction_ = 4;
};

class MatchObjectTest : public ::testing::Test {
 protected:
  MatchObjectTest() { AddGameArt(images); }
  TPictureCollection images;
};

TEST_F(MatchObjectTest, DrawingOrNotPlaysTheSameMatch) {
  TMatch drawn(images, BoxField(7));
  TMatch blind(images, BoxField(7));
  TSurface screen(kMatchViewWidth, kMatchViewHeight);
  TWanderer one(1), two(2);
  bool sawExplosion = false;
  for (int tick = 0; tick < 1500 && !drawn.Over(); ++tick) {
    const TPlayerCommand a = one.Next(), b = two.Next();
    const int32_t lag = 1 + tick % 3 / 2;
    drawn.Tick(16 * uint32_t(lag), lag, Two(a, b));
    drawn.Draw(screen);
    blind.Tick(16 * uint32_t(lag), lag, Two(a, b));
    ASSERT_EQ(Digest(drawn), Digest(blind)) << "tick " << tick;
    for (const TSoundCue& cue : drawn.Cues()) sawExplosion |= cue.Event == TSoundEvent::Explosion;
  }
  EXPECT_TRUE(sawExplosion);
  EXPECT_EQ(drawn.Ticks(), blind.Ticks());
}

TEST_F(MatchObjectTest, DrawsItsPictureOnlyWhenAsked) {
  TMatch match(images, BoxField(1));
  TSurface screen(kMatchViewWidth, kMatchViewHeight);
  screen.Fill(0);
  match.Tick(16, 1, Two());
  EXPECT_EQ(screen.Pixels()[0], 0) << "a tick draws nothing";
  match.Tick(16, 1, Two());
  match.Draw(screen);
  // The frame picture under everything, and player one's figure in the top-left cell.
  const uint16_t frame = PatternColour(GameArt().size(), 0);
  EXPECT_EQ(screen.Pixels()[0], frame);
  bool figure = false;
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 80; ++x)
      for (int32_t pattern = 0; pattern < 16; ++pattern)
        figure |=
            screen.Pixels()[size_t(y) * kMatchViewWidth + size_t(x)] == PatternColour(5, pattern);
  EXPECT_TRUE(figure);
}

TEST_F(MatchObjectTest, PlayersActOnTheirCommandsOnly) {
  TMatch match(images, BoxField(1));
  const double x1 = match.Player(0)->X, y2 = match.Player(1)->Y;
  TPlayerCommand right, up;
  right.Right = true;
  up.Up = true;
  for (int i = 0; i < 10; ++i) match.Tick(16, 1, Two(right, up));
  EXPECT_GT(match.Player(0)->X, x1);
  EXPECT_LT(match.Player(1)->Y, y2);
  // Up wins over every other direction; down over left and right; left over right.
  TPlayerCommand all{true, true, true, true, false};
  const double y1 = match.Player(0)->Y;
  match.Tick(16, 1, Two(all));
  EXPECT_EQ(match.Player(0)->Direction, kDirUp);
  EXPECT_LE(match.Player(0)->Y, y1);
}

// The sound events of a bomb laid beside a box, in the ticks they happen.
TEST_F(MatchObjectTest, CuesTellWhatHappenedInWhichTick) {
  TMatchSetup setup = BoxField(1);
  setup.Random.Script({0});  // the box leaves no power-up
  setup.Map[1][0] = {1, 1, 1, 1, 0};
  TMatch match(images, std::move(setup));
  TPlayerCommand bomb, down;
  bomb.Bomb = true;
  down.Down = true;
  std::vector<std::pair<int64_t, std::string>> heard;
  const auto tick = [&](TPlayerCommand command) {
    match.Tick(16, 1, Two(command));
    for (const TSoundCue& cue : match.Cues())
      heard.emplace_back(match.Ticks(), std::string(SoundEventName(cue.Event)));
  };
  // A player may lay its first bomb once more than 210 ms have passed: in tick 14.
  for (int i = 0; i < 14; ++i) tick(bomb);
  // Walk down out of the cross's reach (power 1), then wait for the fuse.
  for (int i = 0; i < 60; ++i) tick(down);
  while (match.Ticks() < 280) tick({});
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {14, "bomb-laid"},
      // More than 4000 ms after laying: 251 ticks of 16 ms later.
      {265, "explosion"},
      {265, "box-broken"},
  };
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(match.FMap[1][0].Obstacle, 0);
  EXPECT_EQ(match.Player(0)->HitPoints, kStartHitPoints);
}

// A bomb laid for owner on cell (col, row) at tick count placed, already left by its owner.
TBombSprite& LayBomb(TMatch& match, TPlayerSprite& owner, int32_t col, int32_t row,
                     uint32_t placed) {
  auto* bomb = NewSprite<TBombSprite>(match.Engine(), match, owner);
  bomb->Col = col;
  bomb->Row = row;
  bomb->X = CellX(col);
  bomb->Y = CellY(row);
  bomb->TileSprite->X = bomb->X - 2;
  bomb->TileSprite->Y = bomb->Y - 2;
  bomb->OwnerNear = false;
  bomb->PlacedTick = placed;
  owner.Bombs.push_back(bomb);
  return *bomb;
}

// Fire that a chain explosion shows at once during the step is in the tick's picture, over the
// frame picture, even when an explosion in the time pass pushes its pieces out of the walk.
TEST_F(MatchObjectTest, FireShownDuringTheStepIsNotWipedByTheFramePicture) {
  TMatchSetup setup = BoxField(1);
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell = {};
  setup.StartPos = {TPoint{40 * 14, 40 * 12}, TPoint{0, 40 * 12}};
  TMatch match(images, std::move(setup));
  TPlayerSprite& one = *match.Player(0);
  TPlayerSprite& two = *match.Player(1);
  one.Power = 1;
  two.Power = 6;
  const uint32_t start = match.Now();
  // X goes off in the first tick; its right arm sets B off in the second tick's step; A's fuse
  // runs out in the second tick's time pass, and its 23 pieces push X's and B's out of the walk.
  LayBomb(match, one, 0, 0, start - 5000);
  TBombSprite& b = LayBomb(match, one, 1, 0, start);
  TBombSprite& a = LayBomb(match, two, 10, 6, start + 32 - 4001);
  TSurface screen(kMatchViewWidth, kMatchViewHeight);
  match.Tick(16, 1, Two());
  match.Draw(screen);
  ASSERT_FALSE(b.Exploded);
  ASSERT_FALSE(a.Exploded);
  match.Tick(16, 1, Two());
  match.Draw(screen);
  ASSERT_EQ(match.Cues().size(), 2u) << "B in the step, A in the time pass";
  const auto at = [&](int32_t col, int32_t row) {
    return screen.Pixels()[size_t(CellY(row) + 20) * kMatchViewWidth + size_t(CellX(col) + 20)];
  };
  constexpr size_t kBoob = 9;  // "boob" in the art
  EXPECT_EQ(at(1, 1), PatternColour(kBoob, kFireDownEnd));
  EXPECT_EQ(at(2, 0), PatternColour(kBoob, kFireRightEnd));
  EXPECT_EQ(at(10, 0), PatternColour(kBoob, kFireUpEnd)) << "A's own fire shows too";
}

}  // namespace
}  // namespace bb::test
