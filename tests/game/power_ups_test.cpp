// The extended power-ups on small boards: what each roll deals, and kick, remote detonation,
// bomb passing, the shield and the disease in play. The original set deals as it always did.
#include "game/power_ups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/match_snapshot.h"
#include "game/player_marks.h"
#include "tests/game/test_world.h"

namespace bb::test {
namespace {

// Each roll is scripted, so the table fixes which kind every outcome gives: kinds 1 and 2 fill two
// rolls each in the extended set, and only kind 1 does in the original one.
TEST(PowerUpsTest, EachSetDealsItsKinds) {
  struct TCase {
    TPowerUpSet Set;
    std::vector<int32_t> Kinds;  // by roll 0, 1, ...
  };
  const TCase cases[] = {
      {TPowerUpSet::Original, {1, 1, 2, 3}},
      {TPowerUpSet::Extended, {1, 1, 2, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const TCase& c : cases) {
    for (size_t roll = 0; roll < c.Kinds.size(); ++roll) {
      TRandom random;
      random.Script({int32_t(roll)});
      EXPECT_EQ(RollPowerUpKind(random, c.Set), c.Kinds[roll]) << roll;
    }
    // A roll past the set's outcomes is none of its.
    TRandom random;
    // The scripted value equals the number of outcomes, one past the last valid roll: 4 for the
    // original set, 10 for the extended one. The generator refuses a scripted result outside its
    // range, so the throw also proves that the set has no further outcomes.
    random.Script({int32_t(c.Kinds.size())});
    EXPECT_THROW(RollPowerUpKind(random, c.Set), ERangeError);
  }
}

TEST(PowerUpsTest, ExtendedKindsShowTheirOwnPicturesAndGiveWhatTheyHold) {
  struct TCase {
    int32_t Kind, FirstFrame, Heal;
    // Null for the disease, which sets no flag; that case checks the Disease field instead.
    bool TPlayerSprite::*Flag;
  };
  const TCase cases[] = {
      {kGoodsKick, 10, 1, &TPlayerSprite::CanKick},
      {kGoodsRemote, 12, 1, &TPlayerSprite::HasRemote},
      {kGoodsPass, 14, 1, &TPlayerSprite::PassesBombs},
      {kGoodsShield, 16, 1, &TPlayerSprite::Shielded},
      {kGoodsDisease, 18, 0, nullptr},
  };
  for (const TCase& c : cases) {
    TTestHub hub;
    hub.GroundEverywhere();
    hub.StartOn(7, 6, 14, 12);
    hub.FRules.PowerUps = TPowerUpSet::Extended;
    hub.StartMatch();
    // In the extended set kind k of these five sits at roll k + 1, because kinds 1 and 2 take two
    // rolls each: kind 4 is roll 5, kind 8 is roll 9. The script must be in place before
    // NewSprite, since the new sprite already has its kind.
    hub.Random().Script({c.Kind + 1, 0});  // the roll of that kind, then the disease's kind
    auto* goods = NewSprite<TGoodsSprite>(hub.Engine(), hub);
    goods->X = CellX(7);
    goods->Y = CellY(6);
    ASSERT_EQ(goods->Kind, c.Kind);
    EXPECT_EQ(goods->FirstFrame, c.FirstFrame);
    hub.Frame();
    // These kinds heal one point at most, not as many as their kind number, as the older kinds do
    // (kind 3 takes 10 hit points to 13).
    EXPECT_EQ(hub.P1().HitPoints, kStartHitPoints + c.Heal) << c.Kind;
    EXPECT_EQ(HeldPowerUps(hub.P1()), std::vector<int32_t>{c.Kind});
    if (c.Flag) {
      EXPECT_TRUE(hub.P1().*c.Flag);
    } else {
      EXPECT_EQ(hub.P1().Disease, kDiseaseReversed);
    }
    EXPECT_EQ(hub.Cues().back(), (TSoundCue{TSoundEvent::PowerUpTaken, c.Kind}));
  }
}

// A board: grass, player one on (3, 6) and player two far off on (14, 12) unless the case moves
// them; the case places bombs and buildings, gives the power-ups, then holds keys and looks.
struct TBoard {
  // Becomes the test's name, so it must be unique and hold only letters, digits and underscores,
  // as GoogleTest requires.
  const char* Name;
  // Runs after StartMatch but before any frame of the case, so it changes the players and grid of
  // a match already set up.
  std::function<void(TTestHub&)> Setup;
  std::function<void(TTestHub&)> Play;
};

class PowerUpBoardTest : public testing::TestWithParam<TBoard> {};

// The rules have to be set before StartMatch. An ASSERT that fails inside Setup or Play leaves
// only that lambda; a failed Setup would still be followed by Play.
TEST_P(PowerUpBoardTest, Plays) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(3, 6, 14, 12);
  hub.FRules.PowerUps = TPowerUpSet::Extended;
  hub.StartMatch();
  GetParam().Setup(hub);
  GetParam().Play(hub);
}

// A bomb of player two's on (col, row), its owner long gone from it.
TBombSprite& StrayBomb(TTestHub& hub, int32_t col, int32_t row) {
  TBombSprite& bomb = hub.LayBomb(hub.P2(), col, row);
  bomb.OwnerNear = false;
  return bomb;
}

// Frames in a second, rounded down: at 16 ms a frame this is 62 frames, or 992 ms. Cases that must
// get past a time limit therefore add a few frames.
constexpr int32_t kSecond = 1000 / int32_t(kFrameMs);

const TBoard kBoards[] = {
    {"KickSendsTheBombSlidingToTheWall",
     [](TTestHub& hub) {
       hub.PutBuilding(9, 6);
       // The grid marks a building with 2 and a box with 1. This cell is what ends the slide, so
       // the bomb has to rest on column 8.
       hub.Cell(9, 6).Obstacle = 2;
       hub.P1().CanKick = true;
       StrayBomb(hub, 4, 6);
     },
     [](TTestHub& hub) {
       // The building of (9, 6) is not in the level (placed after the start): a grid cell only.
       hub.Hold(kRight1);
       // Ten frames are enough to reach the bomb and kick it. The key is then let go, so the rest
       // of the slide happens without any push from the player.
       hub.Frames(10);
       hub.ReleaseAll();
       hub.Frames(kSecond);
       const auto bombs = hub.Living<TBombSprite>();
       ASSERT_EQ(bombs.size(), 1u);
       EXPECT_EQ(bombs[0]->Col, 8);
       // At rest the bomb has no direction left and sits exactly on its cell's position, not
       // somewhere between two cells; its tile sprite must have come along, 2 to the left of it.
       EXPECT_EQ(bombs[0]->SlideDirection, kDirNone);
       EXPECT_EQ(bombs[0]->X, CellX(8));
       EXPECT_EQ(bombs[0]->TileSprite->X, CellX(8) - 2);
     }},
    {"WithoutKickTheBombStaysAndBlocks", [](TTestHub& hub) { StrayBomb(hub, 4, 6); },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(kSecond);
       EXPECT_EQ(hub.Living<TBombSprite>()[0]->Col, 4);
       EXPECT_LT(hub.P1().X, CellX(4));
     }},
    {"AKickedBombStopsAtAPlayer",
     [](TTestHub& hub) {
       hub.P1().CanKick = true;
       // Puts player two in the path, three cells beyond the bomb, so the last free cell is column
       // 6.
       hub.P2().X = CellX(7);
       hub.P2().Y = CellY(6);
       StrayBomb(hub, 4, 6);
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(10);
       hub.ReleaseAll();
       hub.Frames(kSecond);
       EXPECT_EQ(hub.Living<TBombSprite>()[0]->Col, 6);
     }},
    {"RemoteBombsWaitForTheHeldKey", [](TTestHub& hub) { hub.P1().HasRemote = true; },
     [](TTestHub& hub) {
       hub.Frames(kSecond);  // past the pause after the start
       hub.Hold(kBomb1);
       hub.Frame();
       hub.ReleaseAll();
       ASSERT_EQ(hub.Living<TBombSprite>().size(), 1u);
       EXPECT_TRUE(hub.Living<TBombSprite>()[0]->Remote);
       // Takes the player away from the bomb, with the bomb key up, so that the later press counts
       // as a fresh hold.
       hub.Hold(kDown1);
       hub.Frames(6 * kSecond);  // past the fuse of an ordinary bomb
       ASSERT_EQ(hub.Living<TBombSprite>().size(), 1u);
       hub.ReleaseAll();
       hub.Hold(kBomb1);
       // 15 frames are 240 ms, short of the half second the key must be held. The 31 frames that
       // follow bring the hold to 736 ms, past it.
       hub.Frames(kSecond / 4);
       EXPECT_EQ(hub.Living<TBombSprite>().size(), 1u) << "not held long enough yet";
       hub.Frames(kSecond / 2);
       EXPECT_TRUE(hub.Living<TBombSprite>().empty());
       // The key is still down after the bomb went off; a count of zero shows that the same hold
       // has not laid a new one.
       EXPECT_EQ(hub.P1().BombCount, 0);
     }},
    {"RemoteBombsStillGoOffInTheEnd", [](TTestHub& hub) { hub.P1().HasRemote = true; },
     [](TTestHub& hub) {
       hub.Frames(kSecond);
       hub.Hold(kBomb1);
       hub.Frame();
       hub.ReleaseAll();
       ASSERT_EQ(hub.Living<TBombSprite>().size(), 1u);
       hub.Hold(kDown1);
       // The bomb key is not touched again, so only the remote bomb's own, longer fuse can set it
       // off. The two extra frames cover the rounding down of the division.
       hub.Frames(int32_t(kRemoteFuseMs / kFrameMs) + 2);
       EXPECT_TRUE(hub.Living<TBombSprite>().empty());
     }},
    {"BombPassingWalksOverBombs",
     [](TTestHub& hub) {
       hub.P1().PassesBombs = true;
       StrayBomb(hub, 4, 6);
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(2 * kSecond);
       EXPECT_GT(hub.P1().X, CellX(5));
       EXPECT_EQ(hub.Living<TBombSprite>()[0]->Col, 4);
     }},
    {"TheShieldTakesTheNextHit",
     [](TTestHub& hub) {
       hub.P1().Shielded = true;
       hub.P2().Power = 1;
       hub.LayBomb(hub.P2(), 3, 5);
     },
     [](TTestHub& hub) {
       // The player stands on the edge of the blast's centre and in its arm: both pieces meet it.
       hub.Frames(int32_t(kFuseMs / kFrameMs) + 2);
       // Two pieces of one blast meet the player, yet no point is lost: the shield is spent on the
       // first, and the second must not count as a new hit.
       EXPECT_EQ(hub.P1().HitPoints, kStartHitPoints);
       EXPECT_FALSE(hub.P1().Shielded);
       // The same blast from the other side, now without a shield, costs one point.
       hub.LayBomb(hub.P2(), 3, 7);
       hub.Frames(int32_t(kFuseMs / kFrameMs) + 2);
       EXPECT_EQ(hub.P1().HitPoints, kStartHitPoints - 1);
     }},
    {"ReversedKeysWalkTheOtherWay",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseReversed;
       // A disease is timed from DiseaseTick, so a case that sets Disease by hand has to set the
       // tick too.
       hub.P1().DiseaseTick = hub.Now();
     },
     [](TTestHub& hub) {
       const double x = hub.P1().X;
       hub.Hold(kRight1);
       hub.Frames(10);
       EXPECT_LT(hub.P1().X, x);
       // Ten seconds on it is over: right is right again.
       hub.ReleaseAll();
       // Ten seconds are 625 frames of 16 ms. With the 10 frames already walked, the disease is
       // past its end before the next key press.
       hub.Frames(int32_t(kDiseaseMs / kFrameMs));
       // Read again, because the reversed walk has moved the player to the left.
       const double later = hub.P1().X;
       hub.Hold(kRight1);
       hub.Frames(10);
       EXPECT_GT(hub.P1().X, later);
       EXPECT_EQ(hub.P1().Disease, kDiseaseNone);
     }},
    {"TheCrawlSlowsTheWalk",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseCrawl;
       hub.P1().DiseaseTick = hub.Now();
     },
     [](TTestHub& hub) {
       const double x = hub.P1().X;
       hub.Hold(kRight1);
       hub.Frames(10);
       // Speed is in thousandths of a unit per frame: a speed of 1500 moves a player 1.5 in each
       // frame. The near-exact comparison also shows that all ten frames moved the player.
       EXPECT_NEAR(hub.P1().X - x, 10 * kCrawlSpeed / 1000, 1e-9);
     }},
    {"BombsAreLaidUnasked",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseBombs;
       hub.P1().DiseaseTick = hub.Now();
     },
     [](TTestHub& hub) {
       hub.Frames(kSecond);
       // No key is held, so this bomb can only come from the disease.
       EXPECT_EQ(hub.P1().BombCount, 1);
     }},
    {"TheDiseasePassesOnByTouch",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseCrawl;
       hub.P1().DiseaseTick = hub.Now();
       hub.P2().X = CellX(4);
       hub.P2().Y = CellY(6);
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(2 * kSecond);
       EXPECT_EQ(hub.P2().Disease, kDiseaseCrawl);
       // The disease is copied to the one touched; the giver keeps it until its own time is over.
       EXPECT_EQ(hub.P1().Disease, kDiseaseCrawl);
     }},
    {"AKickedBombStopsAtABox",
     [](TTestHub& hub) {
       hub.PutBox(8, 6);
       hub.P1().CanKick = true;
       StrayBomb(hub, 4, 6);
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(10);
       hub.ReleaseAll();
       hub.Frames(kSecond);
       EXPECT_EQ(hub.Living<TBombSprite>()[0]->Col, 7);
       EXPECT_EQ(hub.Cell(8, 6).Obstacle, 1) << "the box is not pushed";
     }},
    {"AKickedBombStopsAtAnotherBomb",
     [](TTestHub& hub) {
       hub.P1().CanKick = true;
       StrayBomb(hub, 4, 6);
       StrayBomb(hub, 8, 6);
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(10);
       hub.ReleaseAll();
       hub.Frames(kSecond);
       const auto bombs = hub.Living<TBombSprite>();
       ASSERT_EQ(bombs.size(), 2u);
       // The living bombs come in the order they were laid, so the first is the kicked one.
       EXPECT_EQ(bombs[0]->Col, 7);
       EXPECT_EQ(bombs[1]->Col, 8) << "the bomb it ran into stays";
       EXPECT_EQ(bombs[0]->SlideDirection, kDirNone);
     }},
    {"FireCatchesASlidingBombWhereItIs",
     [](TTestHub& hub) {
       hub.P1().CanKick = true;
       StrayBomb(hub, 4, 6);
       // Player two's bomb two cells above the path bursts as the kicked bomb comes by: its arm
       // burns on (7, 6).
       TBombSprite& above = StrayBomb(hub, 7, 4);
       // Leaves the bomb 8 frames (128 ms) of its fuse, while the kick has happened by frame 4.
       // Its arm has to reach two cells down, which the power of 2 that player two starts with
       // just allows.
       above.PlacedTick = hub.Now() - kFuseMs + 8 * kFrameMs;
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(4);
       hub.ReleaseAll();
       ASSERT_NE(hub.Living<TBombSprite>()[0]->SlideDirection, kDirNone);
       // Stops in the very frame the last bomb bursts, so that its fire is still there to look at;
       // the bound of one second keeps a failure from looping for ever.
       for (int32_t i = 0; i < kSecond && !hub.Living<TBombSprite>().empty(); ++i) hub.Frame();
       ASSERT_TRUE(hub.Living<TBombSprite>().empty());
       // It burst on the cell it was nearest to (x 264: column 6), far short of the grid's edge
       // it slid towards.
       const auto fire = hub.FireCells();
       ASSERT_TRUE(fire.contains({6, 6}));
       // A centre, not an arm, proves that the kicked bomb itself burst here.
       EXPECT_EQ(fire.at({6, 6}), kFireCentre);
     }},
    {"PassingWalksOverABombRatherThanKickingIt",
     [](TTestHub& hub) {
       hub.P1().CanKick = true;
       hub.P1().PassesBombs = true;
       StrayBomb(hub, 4, 6);
     },
     [](TTestHub& hub) {
       hub.Hold(kRight1);
       hub.Frames(2 * kSecond);
       EXPECT_GT(hub.P1().X, CellX(5));
       EXPECT_EQ(hub.Living<TBombSprite>()[0]->Col, 4);
       EXPECT_EQ(hub.Living<TBombSprite>()[0]->SlideDirection, kDirNone);
     }},
    {"HeldOnTheRemoteSetsTheNextBombOffHalfASecondLater",
     [](TTestHub& hub) {
       hub.P1().HasRemote = true;
       hub.P1().MaxBombs = 2;
       // Far apart, so that the first one's fire does not reach the second.
       hub.LayBomb(hub.P1(), 6, 2).OwnerNear = false;
       hub.LayBomb(hub.P1(), 6, 10).OwnerNear = false;
     },
     [](TTestHub& hub) {
       hub.Frames(kSecond);
       hub.Hold(kBomb1);
       // 34 frames are 544 ms, just past the first half second. With the 15 and 18 frames below
       // the hold reaches 784 ms, too early for the second bomb, and then 1072 ms, late enough for
       // it.
       hub.Frames(kSecond / 2 + 3);
       auto bombs = hub.Living<TBombSprite>();
       ASSERT_EQ(bombs.size(), 1u) << "the oldest goes off first";
       EXPECT_EQ(bombs[0]->Row, 10);
       hub.Frames(kSecond / 4);
       EXPECT_EQ(hub.Living<TBombSprite>().size(), 1u) << "not half a second again yet";
       hub.Frames(kSecond / 4 + 3);
       EXPECT_TRUE(hub.Living<TBombSprite>().empty());
     }},
    {"WithTheRemoteAHeldKeyLaysOneBomb",
     [](TTestHub& hub) {
       hub.P1().HasRemote = true;
       hub.P1().MaxBombs = 3;
     },
     [](TTestHub& hub) {
       hub.Frames(kSecond);
       hub.Hold(kBomb1);
       hub.Hold(kDown1);
       // Counted by the sound cues of each frame, because a look at the board in the end would
       // miss a bomb that had already gone off.
       int32_t laid = 0;
       for (int32_t i = 0; i < 2 * kSecond; ++i) {
         hub.Frame();
         for (const TSoundCue& cue : hub.Cues()) laid += cue.Event == TSoundEvent::BombLaid;
       }
       EXPECT_EQ(laid, 1);
     }},
    {"WithoutTheRemoteAHeldKeyLaysOnTheWay", [](TTestHub& hub) { hub.P1().MaxBombs = 3; },
     [](TTestHub& hub) {
       hub.Frames(kSecond);
       hub.Hold(kBomb1);
       hub.Hold(kDown1);
       hub.Frames(2 * kSecond);
       // Walking down brings the player to a new cell for each bomb, until MaxBombs stops it at
       // three.
       EXPECT_EQ(hub.P1().BombCount, 3);
     }},
    {"FireSetsARemoteBombOffBeforeItsTime",
     [](TTestHub& hub) {
       // Must come before LayBomb: a bomb is remote if its owner has the remote when it is laid.
       hub.P1().HasRemote = true;
       hub.LayBomb(hub.P1(), 8, 6).OwnerNear = false;
       // An ordinary bomb two cells above the remote one, close enough for player two's power of 2
       // to reach it.
       StrayBomb(hub, 8, 4);
     },
     [](TTestHub& hub) {
       ASSERT_TRUE(hub.Living<TBombSprite>()[0]->Remote);
       hub.Frames(int32_t(kFuseMs / kFrameMs) + 3);
       EXPECT_TRUE(hub.Living<TBombSprite>().empty());
       EXPECT_EQ(hub.P1().BombCount, 0);
     }},
    {"APassedDiseaseRunsTenSecondsFromTheTouch",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseCrawl;
       hub.P1().DiseaseTick = hub.Now() - kDiseaseMs / 2;  // half over
       hub.P2().X = hub.P1().X + 20;
       hub.P2().Y = hub.P1().Y;
     },
     [](TTestHub& hub) {
       hub.Frame();
       ASSERT_EQ(hub.P2().Disease, kDiseaseCrawl);
       // The catcher's time starts at the touch and is not taken over from the giver, whose
       // disease is already half over.
       EXPECT_EQ(hub.P2().DiseaseTick, hub.Now());
       // Apart again, so that nobody catches it back.
       hub.P2().X = CellX(12);
       // 314 frames are 5024 ms: the giver's second half is over, the catcher is only halfway. The
       // 312 frames after that bring the catcher to 10016 ms, just past its end.
       hub.Frames(int32_t(kDiseaseMs / 2 / kFrameMs) + 2);
       EXPECT_EQ(hub.P1().Disease, kDiseaseNone);
       EXPECT_EQ(hub.P2().Disease, kDiseaseCrawl);
       hub.Frames(int32_t(kDiseaseMs / 2 / kFrameMs));
       EXPECT_EQ(hub.P2().Disease, kDiseaseNone);
     }},
    {"OnlyAPlayerWithoutOneStandingCatchesTheDisease",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseCrawl;
       hub.P1().DiseaseTick = hub.Now();
       hub.P2().Disease = kDiseaseReversed;
       hub.P2().DiseaseTick = hub.Now();
       hub.P2().X = hub.P1().X + 20;
       hub.P2().Y = hub.P1().Y;
     },
     [](TTestHub& hub) {
       hub.Frames(10);
       // Each keeps its own.
       EXPECT_EQ(hub.P1().Disease, kDiseaseCrawl);
       EXPECT_EQ(hub.P2().Disease, kDiseaseReversed);
       // A fallen player catches nothing.
       hub.P2().Disease = kDiseaseNone;
       hub.P2().Defeated = true;
       hub.Frames(10);
       EXPECT_EQ(hub.P2().Disease, kDiseaseNone);
     }},
    {"ADiseaseThatIsOverPassesOnNothing",
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseCrawl;
       // The ten seconds are already up when the first frame runs, with the players touching. The
       // end has to be noticed before the disease is passed on, or player two would catch it for a
       // full ten seconds.
       hub.P1().DiseaseTick = hub.Now() - kDiseaseMs;
       hub.P2().X = hub.P1().X + 20;
       hub.P2().Y = hub.P1().Y;
     },
     [](TTestHub& hub) {
       hub.Frames(10);
       EXPECT_EQ(hub.P1().Disease, kDiseaseNone);
       EXPECT_EQ(hub.P2().Disease, kDiseaseNone);
     }},
};

// Every entry of kBoards becomes a test of its own, named after the board instead of its index.
INSTANTIATE_TEST_SUITE_P(Boards, PowerUpBoardTest, testing::ValuesIn(kBoards),
                         [](const testing::TestParamInfo<TBoard>& board) {
                           return std::string(board.param.Name);
                         });

TEST(PowerUpsTest, TheBadgesShowWhatAPlayerHolds) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(3, 6, 14, 12);
  hub.FRules.PowerUps = TPowerUpSet::Extended;
  hub.StartMatch();
  // One sprite of badges for each player, made at the start even though nobody holds anything yet.
  ASSERT_EQ(hub.Living<TPlayerMarksSprite>().size(), 2u);
  hub.Frame();
  const TImageSprite& body = *hub.P1().Body;
  // A point in the middle of the body's width, 8 above its lower edge, where the shield's badge is
  // drawn. It is checked before and after, so a body that happened to have the badge's colour
  // would not pass.
  const int32_t x = int32_t(body.X) + body.Width / 2, y = int32_t(body.Y) + body.Height - 8;
  const uint16_t shield = hub.ColourOf("marks", MarkPattern(kGoodsShield));
  EXPECT_NE(hub.Screen().Pixel(x, y), shield);
  hub.P1().Shielded = true;
  hub.Frame();
  EXPECT_EQ(hub.Screen().Pixel(x, y), shield);
}

TEST(PowerUpsTest, TheOriginalSetMakesNoBadges) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(3, 6, 14, 12);
  hub.StartMatch();
  EXPECT_TRUE(hub.Living<TPlayerMarksSprite>().empty());
}

// The snapshot is taken in mid-slide with the disease running. The key stays held throughout, so
// both runs of 20 frames get the same input and must end in the same checksum.
TEST(PowerUpsTest, ASlidingBombAndTheDiseaseRollBack) {
  TTestHub hub;
  hub.GroundEverywhere();
  hub.StartOn(3, 6, 14, 12);
  hub.FRules.PowerUps = TPowerUpSet::Extended;
  hub.StartMatch();
  hub.P1().CanKick = true;
  hub.P1().Disease = kDiseaseReversed;
  hub.P1().DiseaseTick = hub.Now();
  StrayBomb(hub, 2, 6);
  hub.Hold(kRight1);  // reversed: walks left into the bomb
  hub.Frames(4);
  TMatchSnapshot snapshot;
  snapshot.Save(hub);
  hub.Frames(20);
  const uint64_t later = MatchChecksum(hub);
  // The position is copied out before the restore, and the bomb is looked up afresh afterwards
  // instead of keeping a pointer across it.
  const double bombX = hub.Living<TBombSprite>()[0]->X;
  snapshot.Restore(hub);
  hub.Frames(20);
  EXPECT_EQ(MatchChecksum(hub), later);
  EXPECT_EQ(hub.Living<TBombSprite>()[0]->X, bombX);
  // Makes sure the bomb really slid left; with a bomb at rest the comparison above would prove
  // little.
  EXPECT_LT(bombX, CellX(2));
}

}  // namespace
}  // namespace bb::test
