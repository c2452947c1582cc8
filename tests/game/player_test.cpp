// Players: creation, walking by the controls, what stops them, corner easing, box pushes,
// depth and the figure's pictures.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Short names for the first player's keys, in the order up, down, left, right; the line below does
// the same for the second player's.
constexpr TPress kR = kUp1, kF = kDown1, kD = kLeft1, kG = kRight1;
constexpr TPress kUpArrow = kUp2, kDownArrow = kDown2, kLeftArrow = kLeft2, kRightArrow = kRight2;

TEST(CreatePlayersTest, TwoPlayersCrossedOver) {
  TTestHub hub;
  hub.StartOn(1, 2, 13, 11);
  hub.StartMatch();
  struct TExpect {
    TPlayerSprite* Player;
    const char* Figure;
    int32_t Power;
    double Speed;
    int32_t Seat;
    const char* Tag;
    double X, Y;
  };
  // The figures are crossed on purpose of the check: the first player wears "player2" and the
  // second "player1". Positions follow from the cells, 40 pixels apart: column 1 gives X 20 + 40 =
  // 60 and row 2 gives Y 40 + 80 = 120.
  const TExpect expect[] = {
      {hub.Player(0), "player2", 1, 2000.0, 0, "Player1", 60, 120},
      {hub.Player(1), "player1", 2, 1500.0, 1, "Player2", 540, 480},
  };
  ASSERT_EQ(hub.FPlayerList.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const TExpect& e = expect[i];
    TPlayerSprite& p = *e.Player;
    EXPECT_EQ(hub.FPlayerList[i].Tag, e.Tag);
    EXPECT_EQ(hub.FPlayerList[i].Sprite, &p);
    EXPECT_EQ(p.Body->Image->Name(), e.Figure);
    EXPECT_EQ(p.Body->FrameCount, 16);
    EXPECT_EQ((std::pair{p.Body->Width, p.Body->Height}), (std::pair{44, 56}));
    EXPECT_EQ(p.Power, e.Power);
    EXPECT_EQ(p.Speed, e.Speed);
    EXPECT_EQ(p.MaxBombs, 1);
    EXPECT_EQ(p.BombCount, 0);
    EXPECT_EQ(p.Seat, e.Seat);
    EXPECT_EQ(p.HitPoints, 10);
    EXPECT_FALSE(p.Defeated);
    EXPECT_FALSE(p.Stopped);
    EXPECT_EQ((std::pair{p.X, p.Y}), (std::pair{e.X, e.Y}));
    EXPECT_EQ((std::pair{p.Width, p.Height}), (std::pair{36, 36}));
    EXPECT_EQ(p.Shadow->Name(), "shadow");
    // Both ticks begin at the clock of the match's start, not at 0, so the first bomb and the
    // first change of walking picture are timed from there.
    EXPECT_EQ(p.BombTick, kDefaultClock);
    EXPECT_EQ(p.WalkTick, kDefaultClock);
    EXPECT_EQ(p.Direction, kDirNone);
    EXPECT_EQ(p.Z(), 1);
    EXPECT_EQ(p.Body->Z(), 3);
    // The figure comes right after its player.
    EXPECT_EQ(hub.Engine().ChildAt(int32_t(2 * i)), &p);
    EXPECT_EQ(hub.Engine().ChildAt(int32_t(2 * i + 1)), p.Body);
  }
}

// The expected values fit this rule: the start is held to 0..560 by 0..480, then X gains 20 and Y
// gains 80 less the pattern height, with Y not going below 0. So {561, 481} at height 40 becomes
// {560, 480} and then {580, 520}. The int32 limits show that holding must come before adding, or
// the sum would overflow.
TEST(CreatePlayersTest, StartPositionsAreHeldOnTheGrid) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct TCase {
    TPoint Start;
    int32_t PHeight;  // pattern height of the player's box image
    double X, Y;
  };
  const TCase cases[] = {
      {{40, 80}, 40, 60, 120},     {{-100, -100}, 40, 20, 40},  {{10000, 10000}, 40, 580, 520},
      {{kMin, kMax}, 40, 20, 520}, {{kMax, kMin}, 40, 580, 40}, {{561, 481}, 40, 580, 520},
      {{0, 0}, 60, 20, 20},        {{0, 40}, 60, 20, 60},       {{0, 0}, 1000, 20, 0},
  };
  for (const TCase& c : cases) {
    // The art is a local copy and must be altered before the hub is built from it, since the
    // pattern height decides the players' starting Y.
    auto art = GameArt();
    for (auto& shape : art)
      if (shape.Name == "p") shape.PatternHeight = c.PHeight;
    TTestHub hub(kDefaultClock, art);
    hub.FStartPos = {c.Start, TPoint{0, 0}};
    hub.StartMatch();
    EXPECT_EQ(hub.P1().X, c.X) << c.Start.X << "," << c.Start.Y << " h" << c.PHeight;
    EXPECT_EQ(hub.P1().Y, c.Y) << c.Start.X << "," << c.Start.Y << " h" << c.PHeight;
  }
}

// Creating the players needs both figures and the shadow, so a match without one of them throws.
// The "dead" image is not needed until a defeat, so its absence must not stop the start.
TEST(CreatePlayersTest, MissingImagesStopIt) {
  for (const char* missing : {"player1", "player2", "shadow", "dead"}) {
    TTestHub hub;
    hub.RemoveImage(missing);
    if (std::string(missing) == "dead") {
      EXPECT_NO_THROW(hub.StartMatch());
      continue;
    }
    EXPECT_THROW(hub.StartMatch(), Exception) << missing;
  }
}

// --- Commands and walking ---

struct TWalkCase {
  const char* Label;
  int Player;  // 1 or 2
  std::vector<TPress> Keys;
  int32_t Col, Row;
  // Lag is the time step handed to each of the Frames updates; the distance walked grows with the
  // product of the two.
  int32_t Lag, Frames;
  double Dx, Dy;
  uint8_t Direction;
  bool Moving;
};

class WalkTest : public ::testing::TestWithParam<TWalkCase> {};

// Positions are compared exactly. That works because a speed of 2000 gives 2 pixels a frame at lag
// 1 and 1500 gives 1.5, and sums of both have exact binary values. The player not under test is
// parked on row 12, column 0, away from the walk.
TEST_P(WalkTest, MovesAsTheControlsSay) {
  const TWalkCase& c = GetParam();
  TTestHub hub;
  hub.GroundEverywhere();
  if (c.Player == 1)
    hub.StartOn(c.Col, c.Row, 0, 12);
  else
    hub.StartOn(0, 12, c.Col, c.Row);
  hub.StartMatch();
  TPlayerSprite& p = c.Player == 1 ? hub.P1() : hub.P2();
  const double x0 = p.X, y0 = p.Y;
  for (TPress key : c.Keys) hub.Hold(key);
  hub.Frames(c.Frames, c.Lag);
  EXPECT_EQ(p.X - x0, c.Dx);
  EXPECT_EQ(p.Y - y0, c.Dy);
  EXPECT_EQ(p.Direction, c.Direction);
  EXPECT_EQ(p.Moving, c.Moving);
  // The figure follows every frame it overlaps something (the ground here).
  EXPECT_EQ(p.Body->X, p.X - 4);
  // The figure is 44 wide on a body of 36, so 4 pixels stick out on each side; it also starts 17
  // pixels above the body.
  EXPECT_EQ(p.Body->Y, p.Y - 17);
}

// Distances are speed step times lag times frames: lag 3 over 5 frames gives 2 * 3 * 5 = 30, and
// the second player's 27 frames give 1.5 * 27 = 40.5. At the right bound, column 13 is X 540 and
// 25 frames would reach 590, but X is held at 580, so 40 is left. Walking against a bound still
// counts as moving and turns the player.
INSTANTIATE_TEST_SUITE_P(
    Table, WalkTest,
    ::testing::Values(
        TWalkCase{"p1_up_a_cell_in_20", 1, {kR}, 7, 6, 1, 20, 0, -40, kDirUp, true},
        TWalkCase{"p1_down", 1, {kF}, 7, 6, 1, 10, 0, 20, kDirDown, true},
        TWalkCase{"p1_left", 1, {kD}, 7, 6, 1, 10, -20, 0, kDirLeft, true},
        TWalkCase{"p1_right", 1, {kG}, 7, 6, 1, 10, 20, 0, kDirRight, true},
        TWalkCase{"p1_up_wins_over_down", 1, {kR, kF}, 7, 6, 1, 5, 0, -10, kDirUp, true},
        TWalkCase{"p1_down_wins_over_sides", 1, {kF, kD, kG}, 7, 6, 1, 5, 0, 10, kDirDown, true},
        TWalkCase{"p1_left_wins_over_right", 1, {kD, kG}, 7, 6, 1, 5, -10, 0, kDirLeft, true},
        TWalkCase{"p1_lag_3", 1, {kG}, 7, 6, 3, 5, 30, 0, kDirRight, true},
        TWalkCase{"p1_ignores_the_second_seat", 1, {kUpArrow}, 7, 6, 1, 5, 0, 0, kDirNone, false},
        TWalkCase{"p1_left_bound_turns_on_the_spot", 1, {kD}, 0, 6, 1, 3, 0, 0, kDirLeft, true},
        TWalkCase{"p1_right_bound", 1, {kG}, 13, 6, 1, 25, 40, 0, kDirRight, true},
        TWalkCase{"p1_top_bound", 1, {kR}, 7, 0, 1, 3, 0, 0, kDirUp, true},
        TWalkCase{"p1_bottom_bound", 1, {kF}, 7, 12, 1, 3, 0, 0, kDirDown, true},
        TWalkCase{"p2_up_a_cell_in_27", 2, {kUpArrow}, 7, 6, 1, 27, 0, -40.5, kDirUp, true},
        TWalkCase{
            "p2_up_wins_over_left", 2, {kUpArrow, kLeftArrow}, 7, 6, 1, 4, 0, -6, kDirUp, true},
        TWalkCase{"p2_down", 2, {kDownArrow}, 7, 6, 1, 4, 0, 6, kDirDown, true},
        TWalkCase{"p2_right", 2, {kRightArrow}, 7, 6, 1, 4, 6, 0, kDirRight, true},
        TWalkCase{"p2_ignores_the_first_seat", 2, {kR}, 7, 6, 1, 5, 0, 0, kDirNone, false},
        TWalkCase{"p2_lag_2", 2, {kLeftArrow}, 7, 6, 2, 2, -6, 0, kDirLeft, true}),
    [](const auto& param) { return std::string(param.param.Label); });

// --- What stops a player ---

struct TStopCase {
  const char* Label;
  // Map edits the grid before StartMatch turns it into sprites; AfterStart handles bombs and
  // players, which it takes from the running match. Either may be null.
  std::function<void(TTestHub&)> Map;
  std::function<void(TTestHub&)> AfterStart;
  double Dy;
};

class StopTest : public ::testing::TestWithParam<TStopCase> {};

// The first player walks up from (7, 6) for ten frames towards cell (7, 5).
TEST_P(StopTest, WalkingUpIntoTheNextCell) {
  const TStopCase& c = GetParam();
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 6, 0, 12);
  if (c.Map) c.Map(hub);
  hub.StartMatch();
  if (c.AfterStart) c.AfterStart(hub);
  hub.Hold(kR);
  hub.Frames(10);
  // Blocked: it stops where its box would first overlap (4 pixels up, the body being 36 high).
  EXPECT_EQ(hub.P1().Y - 280, c.Dy);
  EXPECT_EQ(hub.P1().X, 300);
}

// A bomb lets players through while its OwnerNear is set. In "armed_bomb_of_other" the second
// player is far off on row 12, so the flag drops by itself; in "own_armed_bomb" the test clears
// it, and it stays cleared although the owner stands only 40 pixels away.
INSTANTIATE_TEST_SUITE_P(
    Table, StopTest,
    ::testing::Values(
        TStopCase{"nothing", nullptr, nullptr, -20},
        TStopCase{"building", [](TTestHub& h) { h.PutBuilding(7, 5); }, nullptr, -4},
        TStopCase{"fixed_box", [](TTestHub& h) { h.PutBox(7, 5, false); }, nullptr, -4},
        TStopCase{"odd_building_value", [](TTestHub& h) { h.PutBuilding(7, 5, 99); }, nullptr, -4},
        TStopCase{"walk_through", [](TTestHub& h) { h.PutWalkThrough(7, 5, true); }, nullptr, -20},
        TStopCase{"armed_bomb_of_other", nullptr, [](TTestHub& h) { h.LayBomb(h.P2(), 7, 5); }, -4},
        TStopCase{"fresh_bomb_of_other", nullptr,
                  [](TTestHub& h) {
                    // The owner is placed 40 pixels above the bomb, within the 42 that keep it
                    // fresh. Its being near lets the other player through as well.
                    h.P2().X = CellX(7);
                    h.P2().Y = CellY(4);
                    h.LayBomb(h.P2(), 7, 5);
                  },
                  -20},
        TStopCase{"own_fresh_bomb", nullptr, [](TTestHub& h) { h.LayBomb(h.P1(), 7, 5); }, -20},
        TStopCase{"own_armed_bomb", nullptr,
                  [](TTestHub& h) { h.LayBomb(h.P1(), 7, 5).OwnerNear = false; }, -4},
        TStopCase{"other_player", nullptr,
                  [](TTestHub& h) {
                    h.P2().X = CellX(7);
                    h.P2().Y = CellY(5);
                  },
                  -20}),
    [](const auto& param) { return std::string(param.param.Label); });

// Shows the one-way change of OwnerNear: it drops once the owner is more than 42 pixels away, and
// coming back does not set it again, so the bomb then blocks its own owner.
TEST(OwnBombTest, OnceAwayTheOwnerCannotComeBack) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 6, 0, 12);
  hub.StartMatch();
  // A bomb key does not work right from the start of a match. After these 14 frames the wait is
  // over and a single frame with the key held lays the bomb.
  hub.Frames(14);
  hub.Hold(kBomb1);
  hub.Frame();
  hub.Hold(kBomb1, false);
  ASSERT_EQ(hub.P1().Bombs.size(), 1u);
  TBombSprite& bomb = *hub.P1().Bombs[0];
  hub.Hold(kF);
  hub.Frames(21);  // 42 pixels down: not more than 42 away yet
  EXPECT_TRUE(bomb.OwnerNear);
  // The 22nd step makes the distance 44, the first value above 42.
  hub.Frame();
  EXPECT_FALSE(bomb.OwnerNear);
  hub.Hold(kF, false);
  hub.Hold(kR);
  // From Y 324 four steps reach 316, the lower edge of the bomb's body (280 + 36). The other six
  // frames are spent pushing against it.
  hub.Frames(10);
  // Back up to the touching distance, not onto the bomb.
  EXPECT_EQ(hub.P1().Y, CellY(7) - 4);
}

// --- Corner easing ---

struct TSlideCase {
  const char* Label;
  TPress Key;
  double X, Y;  // the first player's position before the frame
  int32_t ObstacleKind;
  double ExpectX, ExpectY;
};

class SlideFrameTest : public ::testing::TestWithParam<TSlideCase> {};

// One frame against an obstacle on cell (7, 5), whose body is (300, 240) to (336, 276).
TEST_P(SlideFrameTest, OneFrameAgainstACorner) {
  const TSlideCase& c = GetParam();
  TTestHub hub;
  hub.GroundEverywhere();
  // Both players start away from the obstacle; the first is then put straight at the tested
  // position, so one frame shows the effect of that position alone.
  hub.StartOn(0, 0, 0, 12);
  if (c.ObstacleKind == kWalkThroughObstacle)
    hub.PutWalkThrough(7, 5, false);
  else
    hub.PutBuilding(7, 5, c.ObstacleKind);
  hub.StartMatch();
  hub.P1().X = c.X;
  hub.P1().Y = c.Y;
  hub.Hold(c.Key);
  hub.Frame();
  EXPECT_EQ(hub.P1().X, c.ExpectX);
  EXPECT_EQ(hub.P1().Y, c.ExpectY);
}

// A blocked player is nudged 3 pixels sideways when only a corner is in the way. Coming from
// below, X 316 has its left side 20 pixels inside the obstacle's right edge at 336 and eases to
// 319, while X 315 is 21 inside and stays. X 264 ends exactly at 300, which is touching and not
// overlapping, so it walks on. A walk-through obstacle gives both effects at once: 3 pixels aside
// and 2 up.
INSTANTIATE_TEST_SUITE_P(
    Table, SlideFrameTest,
    ::testing::Values(TSlideCase{"up_centred_blocked", kR, 300, 276, 2, 300, 276},
                      TSlideCase{"up_right_side_in_by_20", kR, 280, 276, 2, 277, 276},
                      TSlideCase{"up_right_side_in_by_1", kR, 265, 276, 2, 262, 276},
                      TSlideCase{"up_touching_passes", kR, 264, 276, 2, 264, 274},
                      TSlideCase{"up_left_side_in_by_20", kR, 316, 276, 2, 319, 276},
                      TSlideCase{"up_left_side_in_by_21", kR, 315, 276, 2, 315, 276},
                      TSlideCase{"down_right_side_in", kF, 280, 204, 2, 277, 204},
                      TSlideCase{"right_head_under_bottom", kG, 264, 256, 2, 264, 259},
                      TSlideCase{"right_head_too_deep", kG, 264, 255, 2, 264, 255},
                      TSlideCase{"right_feet_on_top", kG, 264, 220, 2, 264, 217},
                      TSlideCase{"right_feet_too_deep", kG, 264, 221, 2, 264, 221},
                      TSlideCase{"left_head_under_bottom", kD, 336, 256, 2, 336, 259},
                      TSlideCase{"walk_through_still_eases", kR, 280, 276, kWalkThroughObstacle,
                                 277, 274}),
    [](const auto& param) { return std::string(param.param.Label); });

// Two frames bring the player to Y 276. Six more ease X from 280 to 262, where the right edge at
// 298 is clear of 300. The remaining 22 frames walk 44 pixels up, to 232, past the obstacle's top
// at 240.
TEST(SlideTest, KeepsTheWorkPastACorner) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(0, 0, 0, 12);
  hub.PutBuilding(7, 5);
  hub.StartMatch();
  hub.P1().X = 280;
  hub.P1().Y = 280;
  hub.Hold(kR);
  hub.Frames(30);
  // Eased 3 pixels a frame until clear of the corner, then up past the obstacle.
  EXPECT_LT(hub.P1().Y, CellY(5));
  EXPECT_LE(hub.P1().X + 36, 300);
}

// Calls SlideAroundObject directly, without a frame, so only the nudge and the holding in the
// bounds act on the position.
TEST(SlideTest, NudgesStayInTheWalkingBounds) {
  struct TCase {
    uint8_t Direction;
    double X, Y;
    int32_t Col, Row;
    double ExpectX, ExpectY;
  };
  // In these cases d is the player's coordinate + 40 - the obstacle's, and e is the obstacle's +
  // 36 - the player's. For X 21 against column 1 (X 60), d = 1, a nudge towards lower X; for X 600
  // against column 14 (X 580), e = 16, a nudge towards higher X.
  const TCase cases[] = {
      {kDirUp, 21, 280, 1, 6, 20, 280},       // d = 1: 18 held at 20
      {kDirDown, 600, 280, 14, 6, 580, 280},  // e = 16: 603 held at 580
      {kDirRight, 300, 41, 7, 1, 300, 40},    // d = 1: 38 held at 40
      {kDirLeft, 300, 540, 7, 12, 300, 520},  // e = 16: 543 held at 520
      {kDirNone, 21, 41, 1, 1, 21, 41},
  };
  for (const TCase& c : cases) {
    TTestHub hub;
    hub.PutBuilding(c.Col, c.Row);
    hub.StartMatch();
    TPlayerSprite& p = hub.P1();
    p.Direction = c.Direction;
    p.X = c.X;
    p.Y = c.Y;
    p.SlideAroundObject(*hub.BodyAt(c.Col, c.Row));
    EXPECT_EQ(p.X, c.ExpectX) << int(c.Direction);
    EXPECT_EQ(p.Y, c.ExpectY) << int(c.Direction);
  }
  // Not an obstacle: nothing.
  TTestHub hub;
  hub.StartMatch();
  hub.P1().Direction = kDirUp;
  hub.P1().X = 21;
  // Another player is passed in place of an obstacle, at a position where an obstacle on column 1
  // would have caused a nudge.
  hub.P1().SlideAroundObject(hub.P2());
  EXPECT_EQ(hub.P1().X, 21);
}

TEST(SlideTest, ARaisedPlayerIsHeldOnTheGridToo) {
  // A "P" 60 high raises the players 20 pixels: one walking along row 0 against an obstacle
  // would be eased up off the grid.
  auto art = GameArt();
  for (auto& shape : art)
    if (shape.Name == "p") shape.PatternHeight = 60;
  TTestHub hub(kDefaultClock, art);
  hub.GroundEverywhere();
  hub.StartOn(0, 0, 0, 12);
  hub.PutBuilding(1, 0);
  hub.StartMatch();
  ASSERT_EQ(hub.P1().Y, 20);
  // Two steps bring X from 20 to 24, where the right edge touches the obstacle at 60. The third
  // overlaps and is undone, then the easing would lift Y from 20 to 17; holding it in the walking
  // bounds puts it on 40 instead.
  hub.Hold(kG);
  hub.Frames(3);
  EXPECT_EQ(hub.P1().X, 24);
  EXPECT_EQ(hub.P1().Y, 40);
}

// --- Box pushes ---

enum class TTarget { Empty, Building, Box, WalkThrough, Negative, Bomb, Player };

struct TPushCase {
  const char* Label;
  TPress Key;
  int32_t BoxCol, BoxRow;
  int32_t TargetCol, TargetRow;  // -1: off the grid
  TTarget Target;
  bool Accepted;
};

class PushTest : public ::testing::TestWithParam<TPushCase> {};

// Each case walks the first player into a box and compares the player, the box, its picture and
// both map cells. Accepting a push must move all of them together; refusing it must leave the box
// and the cells exactly as they were.
TEST_P(PushTest, TheBoxMovesOnlyOntoAFreeCell) {
  const TPushCase& c = GetParam();
  TTestHub hub;
  hub.GroundEverywhere();
  // The player stands on the cell before the box, on the side it walks from.
  int32_t pc = c.BoxCol, pr = c.BoxRow;
  // The start cell lies opposite to the walking direction: for an upward push of a box on row 5,
  // the player begins on row 6.
  switch (c.Key.Bit) {
    case kUp1.Bit:
      ++pr;
      break;
    case kDown1.Bit:
      --pr;
      break;
    case kLeft1.Bit:
      ++pc;
      break;
    default:
      --pc;
      break;
  }
  hub.StartOn(pc, pr, 0, 0);
  hub.PutBox(c.BoxCol, c.BoxRow);
  // A value other than 1 lets the later check see that the box's own value travels to the target
  // cell and is not rewritten with a default.
  hub.Cell(c.BoxCol, c.BoxRow).Obstacle = 4;
  const bool onGrid = c.TargetCol >= 0;
  // Obstacles go into the map before the match starts. Bomb and Player fall to the default here
  // because they are placed after StartMatch.
  if (onGrid) {
    switch (c.Target) {
      case TTarget::Building:
        hub.PutBuilding(c.TargetCol, c.TargetRow);
        break;
      case TTarget::Box:
        hub.PutBox(c.TargetCol, c.TargetRow);
        break;
      case TTarget::WalkThrough:
        hub.PutWalkThrough(c.TargetCol, c.TargetRow, false);
        break;
      case TTarget::Negative:
        hub.Cell(c.TargetCol, c.TargetRow).Obstacle = -1;
        break;
      default:
        break;
    }
  }
  hub.StartMatch();
  if (c.Target == TTarget::Bomb) hub.LayBomb(hub.P2(), c.TargetCol, c.TargetRow);
  if (c.Target == TTarget::Player) {
    hub.P2().X = CellX(c.TargetCol);
    hub.P2().Y = CellY(c.TargetRow);
  }
  TObjectSprite* box = hub.BodyAt(c.BoxCol, c.BoxRow);
  ASSERT_TRUE(box);
  // The cells are copied, not referenced, after all set-up and before the walk, so a refused push
  // can be compared with the state just before it.
  const TMapCell boxCell = hub.Cell(c.BoxCol, c.BoxRow);
  const TMapCell targetCell = onGrid ? hub.Cell(c.TargetCol, c.TargetRow) : TMapCell{};
  const int32_t viewZ = box->View->Z();
  const double x0 = hub.P1().X, y0 = hub.P1().Y;

  hub.Hold(c.Key);
  hub.Frames(3);  // two frames to touch, the third overlaps
  const double moved = std::abs(hub.P1().X - x0) + std::abs(hub.P1().Y - y0);
  if (c.Accepted) {
    EXPECT_EQ(moved, 6) << "the player walks on into the freed space";
    EXPECT_EQ((std::pair{box->Col, box->Row}), (std::pair{c.TargetCol, c.TargetRow}));
    EXPECT_EQ(box->X, CellX(c.TargetCol));
    EXPECT_EQ(box->Y, CellY(c.TargetRow));
    EXPECT_EQ(box->View->X, CellX(c.TargetCol));
    EXPECT_EQ(box->View->Y, 80 + 40 * c.TargetRow - 48);
    EXPECT_EQ(box->View->Z(), hub.P1().Body->Z() - 4);
    EXPECT_EQ(hub.Cell(c.BoxCol, c.BoxRow), (TMapCell{1, 0, 0, 0, 0}));
    // The target cell gets the box's value 4 and loses whatever it held, including a walk-through
    // obstacle's value, while the cell it left keeps only its ground.
    EXPECT_EQ(hub.Cell(c.TargetCol, c.TargetRow), (TMapCell{1, 4, 1, 1, 0}));
  } else {
    EXPECT_EQ(moved, 4) << "put back where its box first touched";
    EXPECT_EQ((std::pair{box->Col, box->Row}), (std::pair{c.BoxCol, c.BoxRow}));
    EXPECT_EQ(box->View->Z(), viewZ);
    EXPECT_EQ(hub.Cell(c.BoxCol, c.BoxRow), boxCell);
    if (onGrid) {
      EXPECT_EQ(hub.Cell(c.TargetCol, c.TargetRow), targetCell);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushTest,
    ::testing::Values(TPushCase{"up_empty", kR, 7, 5, 7, 4, TTarget::Empty, true},
                      TPushCase{"down_empty", kF, 7, 5, 7, 6, TTarget::Empty, true},
                      TPushCase{"left_empty", kD, 7, 5, 6, 5, TTarget::Empty, true},
                      TPushCase{"right_empty", kG, 7, 5, 8, 5, TTarget::Empty, true},
                      TPushCase{"up_walk_through", kR, 7, 5, 7, 4, TTarget::WalkThrough, true},
                      TPushCase{"up_onto_bomb", kR, 7, 5, 7, 4, TTarget::Bomb, true},
                      TPushCase{"up_onto_player", kR, 7, 5, 7, 4, TTarget::Player, true},
                      TPushCase{"up_building", kR, 7, 5, 7, 4, TTarget::Building, false},
                      TPushCase{"down_box", kF, 7, 5, 7, 6, TTarget::Box, false},
                      TPushCase{"left_negative_value", kD, 7, 5, 6, 5, TTarget::Negative, false},
                      TPushCase{"up_off_row_0", kR, 7, 0, -1, -1, TTarget::Empty, false},
                      TPushCase{"down_off_row_12", kF, 7, 12, -1, -1, TTarget::Empty, false},
                      TPushCase{"left_off_column_0", kD, 0, 5, -1, -1, TTarget::Empty, false},
                      TPushCase{"right_off_column_14", kG, 14, 5, -1, -1, TTarget::Empty, false}),
    [](const auto& param) { return std::string(param.param.Label); });

// Overlapping a box is not enough to push it: the push takes its way from the player's Direction,
// which is still kDirNone as no key was held.
TEST(PushEdgeTest, NoDirectionYetBlocksAndNotPushableBlocks) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 5, 0, 0);
  hub.PutBox(7, 5);
  hub.StartMatch();
  hub.Frames(3);  // standing on the box, never moved: no direction to push in
  EXPECT_EQ(hub.BodyAt(7, 5)->Col, 7);
  EXPECT_EQ(hub.Cell(7, 5).Obstacle, 1);
}

// The map has room for one obstacle per cell, while sprites can share one. A box resting on a
// walk-through obstacle therefore replaces its value, and moving on clears the cell without
// bringing that value back.
TEST(PushEdgeTest, ABoxPushedOffAWalkThroughCellClearsIt) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 7, 0, 0);
  hub.PutBox(7, 6);
  hub.PutWalkThrough(7, 5, true);
  hub.StartMatch();
  hub.Hold(kR);
  hub.Frames(3);
  ASSERT_EQ(hub.Cell(7, 5).Obstacle, 1) << "the box's value over the walk-through one";
  // The player stands at Y 314 after the first push. The box on row 5 ends at 276, reached after
  // 19 more frames; the 20th overlaps it at 274 and pushes it to row 4.
  hub.Frames(20);  // on through the walk-through obstacle, pushing the box once more
  ASSERT_EQ(hub.BodyAt(7, 6), nullptr);
  EXPECT_EQ(hub.Cell(7, 4).Obstacle, 1);
  // The cell the box left is empty, though the walk-through obstacle's sprites still stand.
  EXPECT_EQ(hub.Cell(7, 5), (TMapCell{1, 0, 0, 0, 0}));
  int32_t bodies = 0;
  for (const TTaggedSprite& entry : hub.FLevelSprites) {
    auto* body = dynamic_cast<TObjectSprite*>(entry.Sprite);
    // Entries that are not obstacle bodies give a null cast and are skipped. With the box on row
    // 4, the one body left here belongs to the walk-through obstacle.
    if (body && body->Col == 7 && body->Row == 5) ++bodies;
  }
  EXPECT_EQ(bodies, 1);
}

// --- Depth and pictures ---

TEST(DepthTest, FigureTakesItsRowsDepth) {
  struct TCase {
    double Y;
    int32_t BodyZ;
  };
  // The depth is 3 + 2 * row, and a new row begins 16 pixels past a multiple of 40. Y 55.9 is
  // still row 0 with depth 3, 56 is row 1 with depth 5, and 280 is row 6 with depth 15.
  const TCase cases[] = {{40, 3}, {55.9, 3}, {56, 5}, {95.9, 5}, {96, 7}, {280, 15}, {520, 27}};
  TTestHub hub;
  hub.StartMatch();
  for (const TCase& c : cases) {
    hub.P1().UpdateDepth(300, c.Y);
    EXPECT_EQ(hub.P1().Body->Z(), c.BodyZ) << c.Y;
    // The player's own depth is 1 after creation and becomes 0 here whatever the row; only the
    // figure's depth follows Y.
    EXPECT_EQ(hub.P1().Z(), 0);
  }
}

TEST(DepthTest, ObstaclesOfLowerRowsAreDrawnOverTheFigure) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 5, 0, 12);
  hub.PutBuilding(7, 6);     // the row below: its picture covers y 272..319
  hub.PutBuilding(6, 5, 3);  // the same row: its picture covers x 260..299, y 232..279
  hub.StartMatch();
  hub.Frame();
  const TPlayerSprite& p = hub.P1();
  // The figure covers x 296..339, y 263..318.
  EXPECT_EQ(hub.Screen().Pixel(310, 265), hub.ColourOf("player2", 4));
  EXPECT_EQ(hub.Screen().Pixel(310, 300), hub.ColourOf("building", 1)) << "lower row on top";
  // Both the figure (from x 296) and the building of its own row (up to x 299) cover this pixel,
  // so its colour tells which one is drawn later. At x 290 below, only the building is present.
  EXPECT_EQ(hub.Screen().Pixel(297, 270), hub.ColourOf("player2", 4)) << "own row below";
  EXPECT_EQ(hub.Screen().Pixel(290, 270), hub.ColourOf("building", 2));
  EXPECT_EQ(p.Body->Z(), 13);
}

// Each facing owns four pictures: down from 0, right from 4, left from 8, up from 12. Walking up
// runs 12 to 15 and wraps to 12. Turning shows the new facing's picture in the same frame, and
// letting go keeps the last one. The steps share one match, so the picture timer carries on from
// step to step.
TEST(FigureTest, WalkingPicturesPerFacing) {
  struct TStep {
    std::optional<TPress> Key;  // none held
    int32_t Frames;
    int32_t Pattern;  // shown after those frames
  };
  // A walking picture changes in the first frame more than 100 ms after the last change (7
  // frames), counted from the match's start for the first one.
  const TStep script[] = {
      {{}, 1, 4},  {kR, 1, 12}, {kR, 5, 12}, {kR, 1, 13}, {kR, 6, 13}, {kR, 1, 14},
      {kR, 7, 15}, {kR, 7, 12}, {{}, 1, 12}, {kD, 1, 8},  {kF, 1, 0},  {kG, 1, 4},
  };
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(7, 6, 0, 12);
  hub.StartMatch();
  int n = 0;
  for (const TStep& s : script) {
    hub.ReleaseAll();
    if (s.Key) hub.Hold(*s.Key);
    hub.Frames(s.Frames);
    EXPECT_EQ(hub.P1().Body->FrameIndex(), s.Pattern) << "step " << n;
    ++n;
  }
}

// The figure is placed when its player overlaps something. Without ground there is nothing to
// overlap and it stays at (0, 0); with ground it takes the player's place less the offsets, 300 -
// 4 and 280 - 17.
TEST(FigureTest, WaitsAtTheOriginUntilItsFirstOverlap) {
  for (bool ground : {false, true}) {
    TTestHub hub;
    if (ground) hub.GroundEverywhere();
    hub.StartOn(7, 6, 2, 2);
    hub.StartMatch();
    hub.Frames(2);
    const TImageSprite& body = *hub.P1().Body;
    if (!ground) {
      EXPECT_EQ((std::pair{body.X, body.Y}), (std::pair{0.0, 0.0}));
      continue;
    }
    EXPECT_EQ((std::pair{body.X, body.Y}), (std::pair{296.0, 263.0}));
    // The shadow lies 4 pixels below the figure.
    EXPECT_EQ(hub.Screen().Pixel(300, 263 + 57), hub.ColourOf("shadow", 0));
    // The figure's 56 rows end at 318, so row 320 shows the shadow below it, and at row 323 the
    // shadow has ended and the ground tile is seen again.
    EXPECT_EQ(hub.Screen().Pixel(300, 263 + 60), hub.ColourOf("tile", 0));
  }
}

}  // namespace
}  // namespace bb::test
