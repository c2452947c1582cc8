// The computer under the extended rules, against the game itself: on small boards it keeps out
// of the fire of a remote bomb its owner may fire at any moment and of a kicked bomb where it
// will burst, walks over bombs with bomb passing, fires its own remote bombs when another player
// is in their fire (or their four seconds are up), prefers the shield, keeps off the disease and
// off passing it on, walks right with reversed keys and at the crawl's pace, and leaves the cells
// of sudden death before their blocks drop. The model's frames are checked against the game's.
#include "bot/extended_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "bot/computer_player.h"
#include "bot/danger.h"
#include "bot/planner.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/match_rules.h"
#include "game/round_clock.h"
#include "tests/bot/bot_world.h"

namespace bb::test {
namespace {

constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kBombKey = 16;

// A bomb of owner on (col, row) that goes off by its fuse in `frames` frames.
TBombSprite& BombDueIn(TTestHub& hub, TPlayerSprite& owner, int32_t col, int32_t row,
                       int32_t frames) {
  TBombSprite& bomb = hub.LayBomb(owner, col, row);
  bomb.PlacedTick = hub.Now() - (kFuseMs - uint32_t(frames) * kFrameMs);
  bomb.OwnerNear = false;
  return bomb;
}

TGoodsSprite& PutGoods(TTestHub& hub, int32_t col, int32_t row, int32_t kind) {
  auto* goods = NewSprite<TGoodsSprite>(hub.Engine(), hub);
  goods->Kind = kind;
  goods->X = CellX(col);
  goods->Y = CellY(row);
  return *goods;
}

bool Overlaps(const TPlayerSprite& p, int32_t col, int32_t row) {
  const double x = CellX(col), y = CellY(row);
  return p.X < x + kCellPx && p.X + bot::kPlayerBoxPx > x && p.Y < y + kCellPx &&
         p.Y + bot::kPlayerBoxPx > y;
}

// What a run left to check.
struct TRun {
  int32_t SelfDefeatedFrame = -1;  // the frame the computer fell in, -1 for never
  int32_t FirstSelfDisease = -1;   // the first frame the computer had the disease
  int32_t FirstRivalDisease = -1;
};

struct TExtendedCase {
  const char* Name;
  const char* Rules;
  std::vector<std::string> Picture;
  int32_t Frames;
  std::function<void(TTestHub&)> Setup;
  // The other player's keys in a frame (none when not given).
  std::function<uint8_t(TTestHub&, int32_t frame)> Rival;
  std::function<void(TTestHub&, const TRun&)> Check;
};

void PrintTo(const TExtendedCase& c, std::ostream* os) { *os << c.Name; }

class ExtendedRulesBoards
    : public ::testing::TestWithParam<std::tuple<TExtendedCase, bot::TStrength>> {};

TEST_P(ExtendedRulesBoards, PlaysThemWell) {
  const auto& [c, strength] = GetParam();
  TTestHub hub;
  hub.FRules = ParseMatchRules(c.Rules);
  BuildBoard(hub, c.Picture);
  hub.Frames(15);  // past the pause after the match's start
  c.Setup(hub);
  bot::TComputerPlayer computer(0, strength, 1);
  TRun run;
  for (int32_t frame = 0; frame < c.Frames; ++frame) {
    HoldCommand(hub, 1, TPlayerCommand::FromBits(c.Rival ? c.Rival(hub, frame) : 0));
    HoldCommand(hub, 0, computer.Decide(hub));
    hub.Frame();
    if (run.SelfDefeatedFrame < 0 && hub.P1().Defeated) run.SelfDefeatedFrame = frame;
    if (run.FirstSelfDisease < 0 && hub.P1().Disease != kDiseaseNone) run.FirstSelfDisease = frame;
    if (run.FirstRivalDisease < 0 && hub.P2().Disease != kDiseaseNone)
      run.FirstRivalDisease = frame;
  }
  c.Check(hub, run);
}

void Unhurt(TTestHub& hub, const TRun&) { EXPECT_EQ(hub.FStats.Of(0).HitsTaken, 0); }

// The other player holds the bomb key while the computer's body is in its remote bomb's cross
// (cells), until the bomb has gone off.
std::function<uint8_t(TTestHub&, int32_t)> FiresWhenCaught(std::vector<TPoint> cells) {
  return [cells](TTestHub& hub, int32_t) -> uint8_t {
    if (hub.P2().BombCount == 0) return 0;
    if (hub.P2().BombHeld) return kBombKey;
    for (const TPoint& p : cells)
      if (Overlaps(hub.P1(), p.X, p.Y)) return kBombKey;
    return 0;
  };
}

// The other player walks at the computer along the longer way apart, reversed keys pressed the
// other way round.
std::function<uint8_t(TTestHub&, int32_t)> Chases(bool reversed) {
  return [reversed](TTestHub& hub, int32_t) -> uint8_t {
    const double dx = hub.P1().X - hub.P2().X, dy = hub.P1().Y - hub.P2().Y;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const bool ahead = alongX ? dx > 0 : dy > 0;
    if (alongX) return (ahead != reversed) ? kRight : kLeft;
    return (ahead != reversed) ? kDown : kUp;
  };
}

const TExtendedCase kCases[] = {
    // Danger: the other player's remote bomb, laid at the end of a side way, may go off at any
    // moment once its owner holds the key; its cross is no place to pass or wait in.
    {"remote_bomb_cross_at_a_junction",
     "powerups=extended",
     {".1.........", "####.######", "####2######"},
     500,
     [](TTestHub& hub) {
       hub.P2().HasRemote = true;
       hub.P2().Power = 2;
       hub.LayBomb(hub.P2(), 4, 2);
       PutGoods(hub, 8, 0, kGoodsBomb);
     },
     FiresWhenCaught({{4, 0}, {4, 1}, {4, 2}}),
     Unhurt},
    // Danger: caught in the cross of a remote bomb with no way out before the soonest frame
    // its owner could fire it, it still walks out at once rather than wait there for it.
    {"caught_in_a_remote_cross_walks_out",
     "powerups=extended",
     {"........"},
     300,
     [](TTestHub& hub) {
       hub.P2().HasRemote = true;
       hub.P2().Power = 2;
       hub.LayBomb(hub.P2(), 4, 0);
       hub.P1().X = CellX(3);
     },
     [](TTestHub& hub, int32_t frame) -> uint8_t {
       return frame >= 80 && hub.P2().BombCount > 0 ? kBombKey : 0;
     },
     Unhurt},
    // Danger: the other player holds the remote and a bomb in hand, and lays it as soon as the
    // computer comes beside it, holding the key on: the bomb goes off half a second later.
    {"keeps_off_a_rival_with_the_remote",
     "powerups=extended",
     {"1........2"},
     400,
     [](TTestHub& hub) { hub.P2().HasRemote = true; },
     [](TTestHub& hub, int32_t) -> uint8_t {
       if (hub.P2().BombCount > 0) return hub.P2().BombHeld ? kBombKey : 0;
       const double dx = std::abs(hub.P1().X - hub.P2().X);
       return dx < 2 * kCellPx ? kBombKey : 0;
     },
     Unhurt},
    // Danger: a bomb kicked along the corridor stops at the computer's body and bursts beside it;
    // it steps into the side way rather than wait where the bomb seemed far.
    {"kicked_bomb_slides_up_to_it",
     "powerups=extended",
     {".......1.", "#######.#"},
     200,
     [](TTestHub& hub) {
       hub.P2().Power = 1;
       TBombSprite& bomb = BombDueIn(hub, hub.P2(), 1, 0, 50);
       ASSERT_TRUE(bomb.Kick(kDirRight));
     },
     nullptr,
     Unhurt},
    // Use: with bomb passing the only way out of the fire runs over the bomb.
    {"bomb_passing_walks_over_the_bomb",
     "powerups=extended",
     {"1......"},
     300,
     [](TTestHub& hub) {
       hub.P1().PassesBombs = true;
       hub.P2().Power = 2;
       BombDueIn(hub, hub.P2(), 2, 0, 150);
     },
     nullptr,
     Unhurt},
    // Use: the other player stands in the cross of the computer's waiting remote bomb.
    {"fires_the_remote_at_a_rival_in_the_cross",
     "powerups=extended",
     {"1....2."},
     150,
     [](TTestHub& hub) {
       hub.P1().HasRemote = true;
       hub.P1().Power = 2;
       hub.LayBomb(hub.P1(), 3, 0).OwnerNear = false;
     },
     nullptr,
     [](TTestHub& hub, const TRun& run) {
       Unhurt(hub, run);
       EXPECT_GE(hub.FStats.Of(1).HitsTaken, 1);
     }},
    // Use: nobody in reach, the remote bomb still goes off about when a plain one would.
    {"fires_the_remote_when_its_four_seconds_are_up",
     "powerups=extended",
     {"1...B"},
     int32_t(kFuseMs / kFrameMs) + 60,
     [](TTestHub& hub) {
       hub.P1().HasRemote = true;
       hub.LayBomb(hub.P1(), 3, 0).OwnerNear = false;
     },
     nullptr,
     [](TTestHub& hub, const TRun& run) {
       Unhurt(hub, run);
       EXPECT_EQ(hub.P1().BombCount, 0);
       EXPECT_EQ(hub.FStats.Of(0).BoxesBroken, 1);
     }},
    // Use: its bomb in the way of a dead end, the other player along the corridor: a kick
    // sends it to stop in front of that player and burst there.
    {"kicks_its_bomb_at_the_rival",
     "powerups=extended",
     {"1.....2."},
     150,
     [](TTestHub& hub) {
       hub.P1().CanKick = true;
       BombDueIn(hub, hub.P1(), 1, 0, 70);
     },
     nullptr,
     [](TTestHub& hub, const TRun& run) {
       Unhurt(hub, run);
       EXPECT_GE(hub.FStats.Of(1).HitsTaken, 1);
     }},
    // Value: the shield a little further off comes before a bomb power-up.
    {"prefers_the_shield",
     "powerups=extended",
     {"..1....."},
     110,
     [](TTestHub& hub) {
       PutGoods(hub, 0, 0, kGoodsBomb);
       PutGoods(hub, 6, 0, kGoodsShield);
     },
     nullptr,
     [](TTestHub& hub, const TRun&) {
       EXPECT_TRUE(hub.P1().Shielded);
       EXPECT_EQ(hub.P1().MaxBombs, 1);
     }},
    // Avoid: the disease lies nearer than a bomb power-up.
    {"leaves_the_disease_lying",
     "powerups=extended",
     {".1....", "......"},
     300,
     [](TTestHub& hub) {
       PutGoods(hub, 0, 0, kGoodsDisease);
       PutGoods(hub, 5, 1, kGoodsBomb);
     },
     nullptr,
     [](TTestHub& hub, const TRun& run) {
       EXPECT_EQ(run.FirstSelfDisease, -1);
       EXPECT_EQ(hub.P1().MaxBombs, 2);
     }},
    // Avoid: a diseased player comes after it round a block (its keys reversed, it presses
    // the other way).
    {"keeps_off_a_diseased_rival",
     "powerups=extended",
     {"........", ".######.", ".######.", "1......2"},
     500,
     [](TTestHub& hub) {
       hub.P2().Disease = kDiseaseReversed;
       hub.P2().DiseaseTick = hub.Now();
     },
     Chases(true),
     [](TTestHub&, const TRun& run) { EXPECT_EQ(run.FirstSelfDisease, -1); }},
    // Does not spread: with the disease, it keeps off the other player coming after it.
    {"keeps_its_disease_to_itself",
     "powerups=extended",
     {"........", ".######.", ".######.", "1......2"},
     500,
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseReversed;
       hub.P1().DiseaseTick = hub.Now();
     },
     Chases(false),
     [](TTestHub&, const TRun& run) { EXPECT_EQ(run.FirstRivalDisease, -1); }},
    // The disease reverses its keys: it still walks out of the fire.
    {"reversed_keys_walk_out_of_the_fire",
     "powerups=extended",
     {".1...."},
     200,
     [](TTestHub& hub) {
       hub.P1().Disease = kDiseaseReversed;
       hub.P1().DiseaseTick = hub.Now();
       hub.P2().Power = 3;
       BombDueIn(hub, hub.P2(), 0, 0, 100);
     },
     nullptr,
     Unhurt},
    // Sudden death closes the yard from its outer ring: it keeps to the cells that close last.
    {"sudden_death_keeps_to_the_last_cells",
     "time=1,sudden_death=on",
     {"1......", ".......", ".......", ".......", "......."},
     int32_t(1000 / kFrameMs) + 36 * 10 + 40,
     [](TTestHub&) {},
     nullptr,
     [](TTestHub&, const TRun& run) {
       // 36 cells close (the yard and the other player's), ten frames apart, from the time up.
       EXPECT_GE(run.SelfDefeatedFrame, int32_t(1000 / kFrameMs) - 15 + 33 * 10);
     }},
};

INSTANTIATE_TEST_SUITE_P(Boards, ExtendedRulesBoards,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(bot::TStrength::Normal,
                                                              bot::TStrength::Hard)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).Name) + "_" +
                                  std::string(bot::StrengthRow(std::get<1>(p.param)).Name);
                         });

// --- The model's frames against the game's ---

// A kicked bomb's fire: the cells and frames the model foresees are those the game burns.
TEST(ExtendedDanger, AKickedBombBurstsWhereTheModelSays) {
  for (int32_t due : {15, 80}) {
    TTestHub hub;
    hub.FRules = ParseMatchRules("powerups=extended");
    BuildBoard(hub, {"...........", "####.######"});
    hub.Frames(15);
    hub.P2().Power = 1;
    TBombSprite& bomb = BombDueIn(hub, hub.P2(), 1, 0, due);
    ASSERT_TRUE(bomb.Kick(kDirRight));
    hub.Frame();
    bot::TDangerMap danger;
    danger.Build(ReadNow(hub), nullptr, {0, 0});
    for (int32_t frame = 1; frame <= due + 20; ++frame) {
      const auto fire = hub.FireCells();
      for (int32_t col = 0; col < 11; ++col)
        EXPECT_EQ(danger.FireAt(bot::CellIndex(col, 0), frame), fire.count({col, 0}) == 1)
            << "due " << due << " frame " << frame << " col " << col;
      hub.Frame();
    }
  }
}

// Sudden death: the frame the model gives each cell is the frame the game drops its block in,
// before the time is up and while the arena closes.
TEST(ExtendedDanger, ClosingFramesAreTheGames) {
  for (int32_t waitFrames : {0, 70}) {
    TTestHub hub;
    hub.FRules = ParseMatchRules("time=5,sudden_death=on");
    BuildBoard(hub, {"1......", "..###..", "......."});
    const int32_t timeUp = int32_t(5000 / kFrameMs) + 1;
    hub.Frames(timeUp - 200 + waitFrames);
    const bot::TBoard board = ReadNow(hub);
    ASSERT_TRUE(board.Closing);
    std::vector<int32_t> closedIn(bot::kCells, bot::kForever);
    for (int32_t frame = 1; frame <= bot::kClosingSightFrames; ++frame) {
      hub.Frame();
      for (int32_t col = 0; col < 7; ++col)
        for (int32_t row = 0; row < 3; ++row) {
          const int32_t cell = bot::CellIndex(col, row);
          if (hub.Cell(col, row).Obstacle == kClosingObstacle && closedIn[size_t(cell)] > frame)
            closedIn[size_t(cell)] = frame;
        }
    }
    int32_t seen = 0;
    for (int32_t col = 0; col < 7; ++col)
      for (int32_t row = 0; row < 3; ++row) {
        const int32_t cell = bot::CellIndex(col, row);
        EXPECT_EQ(board.ClosingFrame[size_t(cell)], closedIn[size_t(cell)]) << col << "," << row;
        seen += closedIn[size_t(cell)] < bot::kForever ? 1 : 0;
      }
    EXPECT_GT(seen, 3) << "blocks dropped within sight";
  }
}

// A remote bomb's fire may come from the first frame its owner's hold could fire it to its long
// fuse: the model marks that whole window, and the hold's own frame falls in it.
TEST(ExtendedDanger, ARemoteBombBurnsAnyFrameOfItsWindow) {
  TTestHub hub;
  hub.FRules = ParseMatchRules("powerups=extended");
  BuildBoard(hub, {"2......1"});
  hub.Frames(15);
  hub.P2().HasRemote = true;
  hub.LayBomb(hub.P2(), 3, 0).OwnerNear = false;
  const bot::TBoard board = ReadNow(hub);
  ASSERT_EQ(board.Bombs.size(), 1u);
  bot::TDangerMap danger;
  danger.Build(board, nullptr, {0, 0});
  const int32_t cell = bot::CellIndex(4, 0);
  EXPECT_FALSE(danger.FireDuring(cell, 1, bot::kRemotePressFrames));
  EXPECT_TRUE(danger.FireAt(cell, bot::kRemotePressFrames + 1));
  EXPECT_TRUE(danger.FireAt(cell, int32_t(kRemoteFuseMs / kFrameMs)));
  // Held from the first frame, the bomb bursts at the window's start.
  HoldCommand(hub, 1, TPlayerCommand::FromBits(kBombKey));
  int32_t burst = -1;
  for (int32_t frame = 1; frame <= 60 && burst < 0; ++frame) {
    hub.Frame();
    if (hub.FireCells().count({4, 0})) burst = frame;
  }
  EXPECT_EQ(burst, bot::kRemotePressFrames);
}

// The disease's crawl: a crawling player's ways are planned at the crawl's pace.
TEST(ExtendedDanger, ACrawlIsPlannedAtItsPace) {
  TTestHub hub;
  hub.FRules = ParseMatchRules("powerups=extended");
  BuildBoard(hub, {"1......"});
  hub.Frames(15);
  hub.P1().Disease = kDiseaseCrawl;
  hub.P1().DiseaseTick = hub.Now();
  const bot::TBoard board = ReadNow(hub);
  bot::TDangerMap danger;
  danger.Build(board);
  bot::TPlanner planner;
  const bot::TBoardPlayer& self = board.Players[0];
  planner.Run(board, danger, bot::TMover{self.X, self.Y, self.StepPx, 0, 0});
  // Three cells of 40 pixels at 0.6 pixels a frame.
  EXPECT_EQ(planner.SafeArrival(bot::CellIndex(3, 0)), 3 * 67);
}

}  // namespace
}  // namespace bb::test
