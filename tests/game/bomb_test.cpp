// Bombs and fire: laying, the fuse, the cross of fire, chains and hit points.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <tuple>

#include "resources/errors.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

constexpr TPress kA = kBomb1, kG = kRight1;
using TCells = std::map<std::pair<int32_t, int32_t>, int32_t>;
using TPiece = std::tuple<int32_t, int32_t, int32_t>;  // col, row, pattern

std::multiset<TPiece> Pieces(TTestHub& hub) {
  std::multiset<TPiece> out;
  for (TFireSprite* fire : hub.Living<TFireSprite>())
    out.insert({(int32_t(fire->X) - kGridLeft) / kCellPx, (int32_t(fire->Y) - kGridTop) / kCellPx,
                fire->FirstFrame});
  return out;
}

// Due: the bomb explodes in the next frame's render.
void Due(TTestHub& hub, TBombSprite& bomb) { bomb.PlacedTick = hub.Now() - 5000; }

// A match with the players out of the way in two corners.
struct TBombWorld {
  TBombWorld() {
    hub.GroundEverywhere();
    hub.StartOn(0, 0, 14, 12);
  }
  void Start() { hub.StartMatch(); }
  TTestHub hub;
};

TEST(CanPlaceBombTest, NearestCellRoundsExactHalvesDown) {
  struct TCase {
    double X, Y;
    int32_t Col, Row;
  };
  const TCase cases[] = {
      {40.0, 60.0, 0, 0},     {40.5, 60.0, 1, 0},     {40.0, 60.5, 0, 1}, {20, 40, 0, 0},
      {59.9, 40, 1, 0},       {80, 80, 1, 1},         {80.5, 80, 2, 1},   {580, 520, 14, 12},
      {560.0, 500.0, 13, 11}, {560.1, 500.1, 14, 12},
  };
  for (const TCase& c : cases) {
    TBombWorld w;
    w.Start();
    TPlayerSprite& p = w.hub.P1();
    p.X = c.X;
    p.Y = c.Y;
    EXPECT_TRUE(p.CanPlaceBomb(c.X, c.Y));
    // The bomb lies on the same cell the test looks at.
    auto* bomb = NewSprite<TBombSprite>(w.hub.Engine(), w.hub, p);
    p.Bombs.push_back(bomb);
    EXPECT_EQ((std::pair{bomb->Col, bomb->Row}), (std::pair{c.Col, c.Row})) << c.X << "," << c.Y;
    EXPECT_EQ(bomb->X, CellX(c.Col));
    EXPECT_EQ(bomb->Y, CellY(c.Row));
    EXPECT_FALSE(p.CanPlaceBomb(c.X, c.Y));
    EXPECT_TRUE(p.CanPlaceBomb(c.X + 40, c.Y));
    // Another player's bomb is no reason not to lay one there.
    EXPECT_TRUE(w.hub.P2().CanPlaceBomb(c.X, c.Y));
  }
}

TEST(BombLayingTest, ThePictureUnderTheBomb) {
  TBombWorld w;
  w.Start();
  w.hub.Frame();  // the player has taken its own depth, 0
  TBombSprite& bomb = w.hub.LayBomb(w.hub.P1(), 7, 6);
  EXPECT_EQ(w.hub.P1().BombCount, 1);
  EXPECT_EQ((std::pair{bomb.Width, bomb.Height}), (std::pair{36, 36}));
  EXPECT_EQ(bomb.Image->Name(), "p");
  EXPECT_TRUE(bomb.Wrap);
  EXPECT_TRUE(bomb.OwnerNear);
  EXPECT_EQ(bomb.PlacedTick, w.hub.Now());
  EXPECT_EQ(bomb.Owner, &w.hub.P1());
  TBombTileSprite& tile = *bomb.TileSprite;
  EXPECT_EQ(tile.Image->Name(), "boom");
  EXPECT_EQ((std::pair{tile.X, tile.Y}), (std::pair{298.0, 278.0}));
  EXPECT_EQ(tile.Z(), 1);
  EXPECT_EQ(tile.FrameCount, 4);
  // Loops over every pattern of "boom" but the last.
  std::set<int32_t> shown;
  for (int i = 0; i < 200; ++i) {
    w.hub.Frame();
    shown.insert(tile.FrameIndex());
  }
  EXPECT_EQ(shown, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST(BombLayingTest, PauseAndMaxBombs) {
  struct TStep {
    std::vector<TPress> Keys;
    int32_t Frames;
    int32_t Bombs;  // lying after the step
  };
  struct TScript {
    int32_t MaxBombs;
    std::vector<TStep> Steps;
  };
  const TScript scripts[] = {
      // Nothing in the first 210 ms; then one, and no more with MaxBombs 1.
      {1, {{{kA}, 13, 0}, {{kA}, 1, 1}, {{kA, kG}, 40, 1}}},
      // Not a second one on the own bomb's cell; one step on, as soon as 210 ms have passed.
      {2, {{{kA}, 14, 1}, {{kA}, 50, 1}, {{kA, kG}, 10, 1}, {{kA, kG}, 1, 2}, {{kA, kG}, 30, 2}}},
      // Walking on with the key held: the second comes 210 ms after the first, not before.
      {2, {{{kA}, 14, 1}, {{kA, kG}, 13, 1}, {{kA, kG}, 1, 2}}},
  };
  for (const TScript& script : scripts) {
    TTestHub hub;
    hub.GroundEverywhere();
    hub.StartOn(7, 6, 0, 12);
    hub.StartMatch();
    hub.P1().MaxBombs = script.MaxBombs;
    int n = 0;
    for (const TStep& step : script.Steps) {
      hub.ReleaseAll();
      for (TPress key : step.Keys) hub.Hold(key);
      hub.Frames(step.Frames);
      EXPECT_EQ(hub.P1().BombCount, step.Bombs) << "max " << script.MaxBombs << " step " << n;
      EXPECT_EQ(int32_t(hub.P1().Bombs.size()), step.Bombs);
      ++n;
    }
  }
}

TEST(BombLayingTest, OnTheOtherPlayersBomb) {
  TBombWorld w;
  w.hub.StartOn(7, 6, 0, 12);
  w.Start();
  w.hub.LayBomb(w.hub.P2(), 7, 6);
  w.hub.Hold(kA);
  w.hub.Frames(14);
  ASSERT_EQ(w.hub.P1().Bombs.size(), 1u);
  EXPECT_EQ((std::pair{w.hub.P1().Bombs[0]->Col, w.hub.P1().Bombs[0]->Row}), (std::pair{7, 6}));
}

TEST(FuseTest, ExplodesInTheFirstRenderAfter4000Ms) {
  TBombWorld w;
  w.hub.StartOn(7, 6, 0, 12);
  w.Start();
  w.hub.Hold(kA);
  w.hub.Frames(14);
  w.hub.Hold(kA, false);
  ASSERT_EQ(w.hub.P1().Bombs.size(), 1u);
  TBombSprite* bomb = w.hub.P1().Bombs[0];
  w.hub.Frames(250);  // exactly 4000 ms: not more
  EXPECT_EQ(w.hub.Living<TBombSprite>().size(), 1u);
  EXPECT_TRUE(w.hub.Living<TFireSprite>().empty());
  EXPECT_EQ(bomb->TileSprite->IsDead(), false);
  w.hub.Frame();
  EXPECT_TRUE(w.hub.Living<TBombSprite>().empty());
  EXPECT_TRUE(w.hub.Living<TBombTileSprite>().empty());
  EXPECT_EQ(w.hub.Living<TFireSprite>().size(), 5u);
  EXPECT_TRUE(w.hub.P1().Bombs.empty());
  EXPECT_EQ(w.hub.P1().BombCount, 0);
  // The arm pieces show in the frame of the explosion.
  EXPECT_EQ(w.hub.Screen().Pixel(CellX(7) + 20, CellY(5) + 5), w.hub.ColourOf("boob", 5));
  EXPECT_EQ(w.hub.Screen().Pixel(CellX(8) + 20, CellY(6) + 5), w.hub.ColourOf("boob", 6));
}

TEST(FuseTest, FirePiecesLastTheirFirstPaintAfter200Ms) {
  TBombWorld w;
  w.Start();
  Due(w.hub, w.hub.LayBomb(w.hub.P1(), 7, 6));
  w.hub.Frame();
  ASSERT_EQ(w.hub.Living<TFireSprite>().size(), 5u);
  w.hub.Frames(12);  // 192 ms
  EXPECT_EQ(w.hub.Living<TFireSprite>().size(), 5u);
  w.hub.Frame();  // 208 ms: painted once more, then gone
  EXPECT_EQ(w.hub.Screen().Pixel(CellX(7) + 20, CellY(5) + 5), w.hub.ColourOf("boob", 5));
  EXPECT_TRUE(w.hub.Living<TFireSprite>().empty());
  EXPECT_EQ(w.hub.Engine().ChildCount(), 195 + 4) << "the pieces are freed with the frame";
}

// --- The cross of fire ---

struct TArmCase {
  const char* Label;
  int32_t Power;
  int32_t Col, Row;
  std::function<void(TTestHub&)> Map;
  std::vector<TPiece> Expected;
};

class FireArmTest : public ::testing::TestWithParam<TArmCase> {};

TEST_P(FireArmTest, PiecesAndPatterns) {
  const TArmCase& c = GetParam();
  TBombWorld w;
  w.hub.StartOn(14, 0, 14, 1);
  if (c.Map) c.Map(w.hub);
  w.Start();
  w.hub.P1().Power = c.Power;
  Due(w.hub, w.hub.LayBomb(w.hub.P1(), c.Col, c.Row));
  w.hub.Frame();
  EXPECT_EQ(Pieces(w.hub), std::multiset<TPiece>(c.Expected.begin(), c.Expected.end()));
}

constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();

std::vector<TPiece> HugeCross() {
  // Every arm runs to the grid's edge and ends with a middle piece.
  std::vector<TPiece> out{{7, 6, 0}};
  for (int32_t r = 0; r < 13; ++r)
    if (r != 6) out.push_back({7, r, 1});
  for (int32_t c = 0; c < 15; ++c)
    if (c != 7) out.push_back({c, 6, 2});
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FireArmTest,
    ::testing::Values(
        TArmCase{"power1_open",
                 1,
                 7,
                 6,
                 nullptr,
                 {{7, 6, 0}, {7, 5, 5}, {7, 7, 4}, {6, 6, 7}, {8, 6, 6}}},
        TArmCase{"power2_open",
                 2,
                 7,
                 6,
                 nullptr,
                 {{7, 6, 0},
                  {7, 5, 1},
                  {7, 4, 5},
                  {7, 7, 1},
                  {7, 8, 4},
                  {6, 6, 2},
                  {5, 6, 7},
                  {8, 6, 2},
                  {9, 6, 6}}},
        TArmCase{"power3_column0",
                 3,
                 0,
                 6,
                 nullptr,
                 {{0, 6, 0},
                  {0, 5, 1},
                  {0, 4, 1},
                  {0, 3, 5},
                  {0, 7, 1},
                  {0, 8, 1},
                  {0, 9, 4},
                  {1, 6, 2},
                  {2, 6, 2},
                  {3, 6, 6}}},
        TArmCase{
            "power1_row12", 1, 7, 12, nullptr, {{7, 12, 0}, {7, 11, 5}, {6, 12, 7}, {8, 12, 6}}},
        TArmCase{"power3_cut_by_the_edge",
                 3,
                 1,
                 0,
                 nullptr,
                 {{1, 0, 0},
                  {1, 1, 1},
                  {1, 2, 1},
                  {1, 3, 4},
                  {0, 0, 2},
                  {2, 0, 2},
                  {3, 0, 2},
                  {4, 0, 6}}},
        TArmCase{"building_next_to_it",
                 2,
                 7,
                 6,
                 [](TTestHub& h) { h.PutBuilding(7, 5); },
                 {{7, 6, 0}, {7, 7, 1}, {7, 8, 4}, {6, 6, 2}, {5, 6, 7}, {8, 6, 2}, {9, 6, 6}}},
        TArmCase{"box_two_away",
                 3,
                 7,
                 6,
                 [](TTestHub& h) { h.PutBox(7, 4); },
                 {{7, 6, 0},
                  {7, 5, 1},
                  {7, 7, 1},
                  {7, 8, 1},
                  {7, 9, 4},
                  {6, 6, 2},
                  {5, 6, 2},
                  {4, 6, 7},
                  {8, 6, 2},
                  {9, 6, 2},
                  {10, 6, 6}}},
        TArmCase{"walk_through_stops_fire",
                 1,
                 7,
                 6,
                 [](TTestHub& h) { h.PutWalkThrough(8, 6, false); },
                 {{7, 6, 0}, {7, 5, 5}, {7, 7, 4}, {6, 6, 7}}},
        TArmCase{"negative_value_lets_fire_by",
                 1,
                 7,
                 6,
                 [](TTestHub& h) { h.Cell(7, 5).Obstacle = -3; },
                 {{7, 6, 0}, {7, 5, 5}, {7, 7, 4}, {6, 6, 7}, {8, 6, 6}}},
        TArmCase{"huge_power", kHuge, 7, 6, nullptr, HugeCross()}),
    [](const auto& param) { return std::string(param.param.Label); });

TEST(FireArmTest, BreaksBoxesNotBuildings) {
  TBombWorld w;
  w.hub.PutBox(7, 4);
  w.hub.PutBox(7, 3);  // behind the first: untouched
  w.hub.PutBuilding(5, 6);
  w.hub.PutWalkThrough(9, 6, true);
  w.Start();
  w.hub.P1().Power = 3;
  w.hub.Random().Script({1});  // the box drops nothing
  Due(w.hub, w.hub.LayBomb(w.hub.P1(), 7, 6));
  w.hub.Frame();
  EXPECT_EQ(w.hub.BodyAt(7, 4), nullptr);
  EXPECT_EQ(w.hub.Cell(7, 4).Obstacle, 0);
  EXPECT_NE(w.hub.BodyAt(7, 3), nullptr);
  EXPECT_NE(w.hub.BodyAt(5, 6), nullptr);
  EXPECT_EQ(w.hub.BodyAt(9, 6), nullptr) << "a breakable walk-through obstacle goes";
  // A second blast through the emptied cell passes on.
  w.hub.Frames(20);
  Due(w.hub, w.hub.LayBomb(w.hub.P1(), 7, 6));
  w.hub.Random().Script({1});
  w.hub.Frame();
  EXPECT_EQ(w.hub.BodyAt(7, 3), nullptr);
  EXPECT_TRUE(Pieces(w.hub).count({7, 4, 1}));
}

TEST(FireArmTest, APushedBoxBreaksWhereItStands) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 6, 14, 12);
  hub.PutBox(7, 5);
  hub.PutWalkThrough(7, 4, false);
  hub.StartMatch();
  hub.Hold(kUp1);
  hub.Frames(3);
  hub.ReleaseAll();
  ASSERT_EQ(hub.Cell(7, 4).Obstacle, 1);
  ASSERT_EQ(hub.Cell(7, 5).Obstacle, 0);
  // The box shares its cell with the walk-through obstacle: one blast takes both.
  hub.P2().Power = 2;
  hub.Random().Script({1});
  Due(hub, hub.LayBomb(hub.P2(), 7, 6));
  hub.Frame();
  EXPECT_EQ(hub.BodyAt(7, 4), nullptr);
  EXPECT_EQ(hub.Cell(7, 4), (TMapCell{1, 0, 1, 1, 0}));
  EXPECT_TRUE(Pieces(hub).count({7, 5, 1})) << "fire passes the cell the box left";
  EXPECT_FALSE(Pieces(hub).count({7, 4, 5}));
}

TEST(FireArmTest, MissingFireImage) {
  TBombWorld w;
  w.hub.RemoveImage("boob");
  w.Start();
  Due(w.hub, w.hub.LayBomb(w.hub.P1(), 7, 6));
  EXPECT_THROW(w.hub.Frame(), EPictureCollectionError);
}

// --- Chains ---

TEST(ChainTest, OneFramePerLink) {
  TBombWorld w;
  w.Start();
  w.hub.P1().Power = 2;
  w.hub.P2().Power = 2;
  TBombSprite& a = w.hub.LayBomb(w.hub.P1(), 7, 6);
  TBombSprite& b = w.hub.LayBomb(w.hub.P2(), 7, 4);
  TBombSprite& c = w.hub.LayBomb(w.hub.P1(), 7, 2);
  Due(w.hub, a);
  TBombSprite* links[] = {&a, &b, &c};
  for (int frame = 0; frame < 3; ++frame) {
    // Nothing explodes of itself but the first; the fire of each link sets off the next one
    // frame later, in the update.
    w.hub.Frame();
    EXPECT_EQ(w.hub.Living<TBombSprite>().size(), size_t(2 - frame)) << frame;
    if (frame < 2) {
      EXPECT_FALSE(links[frame + 1]->IsDead());
    }
  }
  EXPECT_EQ(w.hub.P1().BombCount, 0);
  EXPECT_EQ(w.hub.P2().BombCount, 0);
  // The second bomb's cross (its own owner's reach) covers the first bomb's empty cell.
  EXPECT_EQ(Pieces(w.hub).count({7, 6, 4}), 1u);
}

TEST(ChainTest, ABombExplodesOnlyOnce) {
  TBombWorld w;
  w.Start();
  w.hub.P1().Power = 2;
  w.hub.P2().Power = 2;
  // Two crosses made in the same frame both end on the middle bomb, whose own fuse runs out in
  // the frame the fire finds it.
  TBombSprite& left = w.hub.LayBomb(w.hub.P1(), 5, 6);
  TBombSprite& right = w.hub.LayBomb(w.hub.P2(), 9, 6);
  TBombSprite& middle = w.hub.LayBomb(w.hub.P1(), 7, 6);
  Due(w.hub, left);
  Due(w.hub, right);
  middle.PlacedTick = w.hub.Now() + 2 * kFrameMs - 4001;
  w.hub.Frame();
  EXPECT_EQ(Pieces(w.hub).count({7, 6, 6}), 1u);
  EXPECT_EQ(Pieces(w.hub).count({7, 6, 7}), 1u);
  EXPECT_EQ(w.hub.P1().BombCount, 1);
  w.hub.Frame();
  // The frame's Purge freed the exploded bomb: only the engine can still tell about it.
  EXPECT_TRUE(w.hub.Living<TBombSprite>().empty()) << "the middle bomb went off";
  EXPECT_EQ(w.hub.P1().BombCount, 0);
  EXPECT_TRUE(w.hub.P1().Bombs.empty());
  EXPECT_EQ(Pieces(w.hub).count({7, 6, 0}), 1u) << "one cross from the middle bomb";
  EXPECT_EQ(Pieces(w.hub).count({7, 4, 5}), 1u);
}

TEST(ChainTest, FireBelongsToThePlayerWhoseBombBeganTheChain) {
  TBombWorld w;
  w.Start();
  w.hub.P1().Power = 2;
  w.hub.P2().Power = 2;
  // The first player's bomb sets off the second's, whose fire then catches both players.
  TBombSprite& first = w.hub.LayBomb(w.hub.P1(), 7, 6);
  w.hub.LayBomb(w.hub.P2(), 7, 4);
  Due(w.hub, first);
  w.hub.P1().X = CellX(6);
  w.hub.P1().Y = CellY(4);
  w.hub.P2().X = CellX(8);
  w.hub.P2().Y = CellY(4);
  w.hub.Frames(3);
  EXPECT_EQ(w.hub.P1().HitPoints, kStartHitPoints - 1);
  EXPECT_EQ(w.hub.P2().HitPoints, kStartHitPoints - 1);
  EXPECT_EQ(w.hub.P1().OwnFireHits, 1);
  EXPECT_EQ(w.hub.P2().OwnFireHits, 0);
}

// --- Hit points ---

struct THitCase {
  const char* Label;
  double Dx, Dy;  // the first player's offset from the bomb's cell
  int32_t HitPoints;
  int32_t DelayFrames;  // after the explosion, before the player steps in
  int32_t Expect;
  bool Defeated;
};

class FireHitTest : public ::testing::TestWithParam<THitCase> {};

TEST_P(FireHitTest, OnePointPerPiece) {
  const THitCase& c = GetParam();
  TBombWorld w;
  w.Start();
  TPlayerSprite& p = w.hub.P1();
  p.HitPoints = c.HitPoints;
  p.Defeated = c.HitPoints <= 0;
  w.hub.P2().Power = 1;
  Due(w.hub, w.hub.LayBomb(w.hub.P2(), 7, 6));
  w.hub.Frame();
  w.hub.Frames(c.DelayFrames);
  p.X = CellX(7) + c.Dx;
  p.Y = CellY(6) + c.Dy;
  w.hub.Frame();
  EXPECT_EQ(p.HitPoints, c.Expect);
  EXPECT_EQ(p.Defeated, c.Defeated);
}

constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Table, FireHitTest,
    ::testing::Values(THitCase{"centre", 0, 0, 10, 0, 9, false},
                      THitCase{"across_two", 20, 0, 10, 0, 8, false},
                      THitCase{"across_three", 20, 20, 10, 0, 7, false},
                      THitCase{"touching_only", -76, 0, 10, 0, 10, false},
                      THitCase{"last_point", 0, 0, 1, 0, 0, true},
                      THitCase{"already_defeated", 0, 0, 0, 0, -1, true},
                      THitCase{"lowest_value_holds", 0, 0, kMinInt, 0, kMinInt, true},
                      THitCase{"walks_in_at_150ms", -40, 0, 10, 8, 9, false},
                      THitCase{"walks_in_at_250ms", -40, 0, 10, 15, 10, false}),
    [](const auto& param) { return std::string(param.param.Label); });

TEST(FireHitTest, BothPlayersOnOnePieceAndThePieceGoesOut) {
  TBombWorld w;
  w.Start();
  Due(w.hub, w.hub.LayBomb(w.hub.P1(), 7, 6));
  w.hub.Frame();
  for (TPlayerSprite* p : {w.hub.Player(0), w.hub.Player(1)}) {
    p->X = CellX(8);
    p->Y = CellY(6);
  }
  w.hub.Frame();
  EXPECT_EQ(w.hub.P1().HitPoints, 9);
  EXPECT_EQ(w.hub.P2().HitPoints, 9);
  EXPECT_FALSE(Pieces(w.hub).count({8, 6, 6}));
  w.hub.Frame();
  EXPECT_EQ(w.hub.P1().HitPoints, 9) << "a piece hurts once";
}

}  // namespace
}  // namespace bb::test
