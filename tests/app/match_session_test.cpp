// The session on its own, no window in between: seats fed by their inputs, pause standing the
// game's time still, the tally, the rematch on the same level and seats, and a bad seat leaving
// no match behind.
#include "app/match_session.h"

#include <gtest/gtest.h>

#include "app/data_paths.h"
#include "bot/command_source.h"
#include "form_test_support.h"
#include "game/match_snapshot.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "settings/bindings.h"

namespace bb {
namespace {

using test::BuiltDataDir;

constexpr uint32_t kStart = 5000;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
    game->Start();
    random.Seed(7);
  }
  TMatchPlan Plan(std::vector<std::string> players = {"", ""}) {
    TMatchPlan plan;
    plan.Level = "Classic";
    plan.LevelFile = FindLevelFile(LevelFolders(BuiltDataDir(), {}), "Classic.map");
    plan.Players = std::move(players);
    return plan;
  }
  // The frame's keyboard with these keys down.
  const TInput& Keys(std::initializer_list<uint16_t> down) {
    for (int key = 0; key < 256; ++key) game->Backend().SetKey(uint16_t(key), false);
    for (const uint16_t key : down) game->Backend().SetKey(key, true);
    game->Form().DXInput.Update();
    return game->Form().DXInput;
  }
  std::unique_ptr<THeadlessGame> game;
  TBindings bindings = DefaultBindings();
  TRandom random;
};

struct SeatCase {
  const char* name;
  std::vector<std::string> players;
  std::initializer_list<uint16_t> down;
  // Whether seat one and seat two go up.
  bool up1, up2;
};

TEST_F(SessionTest, EachPersonReadsItsOwnKeysUnlessAloneAgainstTheComputer) {
  const uint16_t one = vk::Letter('R'), two = vk::Up;
  const SeatCase cases[] = {
      {"two people, player one's key", {"", ""}, {one}, true, false},
      {"two people, player two's key", {"", ""}, {two}, false, true},
      {"alone as player one, player two's key", {"", "idle"}, {two}, true, false},
      {"alone as player two, player one's key", {"idle", ""}, {one}, false, true},
      {"two computers, both keys", {"idle", "idle"}, {one, two}, false, false},
  };
  for (const SeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMatchSession session(game->Form().Images, bindings, 0);
    session.Begin(Plan(c.players), kStart, random, nullptr);
    ASSERT_TRUE(session.Frame(kStart + 16, 1, Keys(c.down), nullptr));
    EXPECT_EQ(session.LastCommands()[0].Up, c.up1);
    EXPECT_EQ(session.LastCommands()[1].Up, c.up2);
  }
}

struct PadCase {
  const char* name;
  std::vector<std::string> players;
  std::initializer_list<uint16_t> down;
  std::vector<TControllerState> pads;
  TPlayerCommand seat1, seat2;
};

TEST_F(SessionTest, APersonsSeatJoinsTheKeysAndTheControllerItsBindingNames) {
  // By default player two plays the first controller and player one the second.
  const TControllerState up{true, false, false, false, false};
  const TControllerState bomb{false, false, false, false, true};
  const TPlayerCommand none, goUp{.Up = true};
  const TPlayerCommand drop{.Bomb = true}, upAndDrop{.Up = true, .Bomb = true};
  const PadCase cases[] = {
      {"first controller: player two", {"", ""}, {}, {up}, none, goUp},
      {"second controller: player one", {"", ""}, {}, {{}, up}, goUp, none},
      {"a key and the same seat's controller",
       {"", ""},
       {vk::Letter('R')},
       {{}, bomb},
       upAndDrop,
       none},
      {"a key of one, the controller of the other",
       {"", ""},
       {vk::Letter('R')},
       {bomb},
       goUp,
       drop},
      {"alone against the computer, either controller",
       {"", "idle"},
       {},
       {bomb, up},
       upAndDrop,
       none},
      {"two computers, controllers pushed", {"idle", "idle"}, {}, {up, bomb}, none, none},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMatchSession session(game->Form().Images, bindings, 0);
    session.Begin(Plan(c.players), kStart, random, nullptr);
    game->Backend().SetControllers(c.pads);
    ASSERT_TRUE(session.Frame(kStart + 16, 1, Keys(c.down), nullptr));
    EXPECT_EQ(session.LastCommands()[0].Bits(), c.seat1.Bits());
    EXPECT_EQ(session.LastCommands()[1].Bits(), c.seat2.Bits());
  }
}

TEST_F(SessionTest, AMatchWithTheOtherSideOfTheNetworkAtASeatNeverPauses) {
  for (const std::vector<std::string>& players :
       {std::vector<std::string>{"", kRemoteSeat}, std::vector<std::string>{kRemoteSeat, ""}}) {
    TMatchSession session(game->Form().Images, bindings, 0);
    session.Begin(Plan(players), kStart, random, nullptr);
    // P on the play screen: the other side's time goes on, so nothing stands still here either.
    session.SetPaused(true);
    EXPECT_FALSE(session.Paused());
    // Without the driver the other side's seat stays still; this side plays its keys.
    ASSERT_TRUE(session.Frame(kStart + 16, 1, Keys({vk::Letter('R'), vk::Up}), nullptr));
    EXPECT_EQ(session.LastCommands()[0].Up, players[0].empty());
    EXPECT_EQ(session.LastCommands()[1].Up, players[1].empty());
  }
}

TEST_F(SessionTest, TheRecorderKeepsEveryTicksCommandsAndTheFramesOwnLag) {
  TMatchSession session(game->Form().Images, bindings, 0);
  session.Record();
  session.Begin(Plan(), kStart, random, nullptr);
  TReplay start;
  start.Level = "Classic";
  session.Recorder()->Start(start, kStart);
  // A stall of seven frames: the match runs at most four, the replay keeps the seven.
  ASSERT_TRUE(session.Frame(kStart + 16, 7, Keys({vk::Letter('R'), vk::Down}), nullptr));
  session.SetPaused(true);
  EXPECT_FALSE(session.Frame(kStart + 500, 1, Keys({}), nullptr));
  session.SetPaused(false);
  ASSERT_TRUE(session.Frame(kStart + 516, 1, Keys({vk::Left}), nullptr));
  session.ResultFrame(kStart + 600, 2);
  const std::vector<TReplayFrame>& frames = session.Recorder()->Replay().Frames;
  ASSERT_EQ(frames.size(), 3u);  // the paused frame is not kept
  EXPECT_EQ(frames[0].Lag, 7);
  EXPECT_EQ(frames[0].ElapsedMs, 16u);
  EXPECT_TRUE(frames[0].Commands[0].Up);
  EXPECT_TRUE(frames[0].Commands[1].Down);
  EXPECT_EQ(frames[1].ElapsedMs, 16u);  // the game's time, paused time left out
  EXPECT_TRUE(frames[1].Commands[1].Left);
  EXPECT_FALSE(frames[1].Commands[0].Left);
  // From the last tick on at 32 ms of the game's time to 600 ms less the 484 paused.
  EXPECT_EQ(frames[2].ElapsedMs, 600u - 484u - 32u);
  EXPECT_EQ(frames[2].Lag, 2);
}

TEST_F(SessionTest, AnUnknownSeatKindLeavesNoMatch) {
  TMatchSession session(game->Form().Images, bindings, 0);
  EXPECT_THROW(session.Begin(Plan({"", "computer:nobody"}), kStart, random, nullptr),
               bot::EBotPlayerError);
  EXPECT_EQ(session.Match(), nullptr);
  EXPECT_FALSE(session.Frame(kStart + 16, 1, Keys({}), nullptr));
}

TEST_F(SessionTest, PauseStandsTheGamesTimeStillAndTheMatchGoesOnFromThere) {
  TMatchSession session(game->Form().Images, bindings, 0);
  session.Begin(Plan(), kStart, random, nullptr);
  ASSERT_TRUE(session.Frame(kStart + 16, 1, Keys({}), nullptr));
  session.SetPaused(true);
  EXPECT_FALSE(session.Frame(kStart + 1016, 1, Keys({}), nullptr));
  EXPECT_FALSE(session.Frame(kStart + 2016, 1, Keys({}), nullptr));
  EXPECT_EQ(session.Match()->Ticks(), 1);
  EXPECT_EQ(session.GameTime(kStart + 2016), kStart + 16);
  session.SetPaused(false);
  ASSERT_TRUE(session.Frame(kStart + 2032, 1, Keys({}), nullptr));
  // The tick after the pause ran 16 ms of the game's time, not the two seconds that passed.
  EXPECT_EQ(session.Match()->Now(), kStart + 32);

  // A match whose seats a replay feeds never pauses, and plays what it is fed.
  session.RestartClock();
  session.Begin(Plan({kFedSeat, kFedSeat}), kStart, random, nullptr);
  session.SetPaused(true);
  EXPECT_FALSE(session.Paused());
  session.Feed().Commands = {TPlayerCommand::FromBits(16), TPlayerCommand::FromBits(4)};
  ASSERT_TRUE(session.Frame(kStart + 16, 1, Keys({vk::Letter('R')}), nullptr));
  EXPECT_EQ(session.LastCommands()[0].Bits(), 16);
  EXPECT_EQ(session.LastCommands()[1].Bits(), 4);
}

TEST_F(SessionTest, TheTallyCountsTheOneStandingAndTheRematchKeepsLevelSeatsAndTime) {
  TMatchSession session(game->Form().Images, bindings, 0);
  session.Begin(Plan({"", "idle"}), kStart, random, nullptr);
  session.SetPaused(true);
  session.Frame(kStart + 500, 1, Keys({}), nullptr);  // 500 ms paused
  session.Match()->Player(0)->Defeated = true;
  session.Decided();
  EXPECT_EQ(session.Tally(), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(session.Match()->Player(1)->Stopped);

  // A rematch a second later starts at the game's time then, the paused time left out.
  session.Rematch(kStart + 1500, random, nullptr);
  ASSERT_NE(session.Match(), nullptr);
  EXPECT_EQ(session.Match()->Now(), kStart + 1000);
  EXPECT_EQ(session.Plan().Level, "Classic");
  EXPECT_EQ(session.Plan().Players[1], "idle");
  EXPECT_FALSE(session.Paused());
  // Both down at once: nobody's win.
  session.Match()->Player(0)->Defeated = true;
  session.Match()->Player(1)->Defeated = true;
  session.Decided();
  EXPECT_EQ(session.Tally(), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

// Four seats, each fed by its own kind of input; the seats past the level's two start where the
// plan puts them.
TEST_F(SessionTest, FourSeatsEachTakeTheirInputsCommandAndTheOneStandingWins) {
  TMatchSession session(game->Form().Images, bindings, 0);
  TMatchPlan plan = Plan({"", "idle", kFedSeat, kFedSeat});
  plan.MoreStarts = {TPoint{0, 40 * 12}, TPoint{40 * 14, 0}};
  session.Begin(plan, kStart, random, nullptr);
  ASSERT_EQ(session.Match()->Seats(), 4);
  session.Feed().Commands = {{}, {}, TPlayerCommand::FromBits(2), TPlayerCommand::FromBits(8)};
  ASSERT_TRUE(session.Frame(kStart + 16, 1, Keys({vk::Letter('R')}), nullptr));
  ASSERT_EQ(session.LastCommands().size(), 4u);
  EXPECT_EQ(session.LastCommands()[0].Bits(), 1);  // the one person, at either key set
  EXPECT_EQ(session.LastCommands()[1].Bits(), 0);
  EXPECT_EQ(session.LastCommands()[2].Bits(), 2);
  EXPECT_EQ(session.LastCommands()[3].Bits(), 8);
  for (int32_t seat : {0, 1, 3}) session.Match()->Player(seat)->Defeated = true;
  session.Decided();
  EXPECT_EQ(session.Tally(), (std::vector<int32_t>{0, 0, 1, 0}));
}

struct BadPlanCase {
  const char* name;
  std::vector<std::string> players;
  size_t moreStarts;
  int32_t syncTestDepth;
};

// A copy of Classic that seats two: the grid and the first two starts, nothing after them.
std::filesystem::path LevelOfTwo(const std::filesystem::path& folder) {
  TMapGrid grid{};
  TStartPositions starts{};
  LoadMapFile(FindLevelFile(LevelFolders(BuiltDataDir(), {}), "Classic.map"), grid, starts);
  const std::filesystem::path file = folder / "Pair.map";
  files::WriteReplacing(file, Deflate(SerializeMap(grid, starts)));
  return file;
}

TEST_F(SessionTest, SeatsWithoutStartPositionsAreRefused) {
  const BadPlanCase cases[] = {
      {"three seats, two starts", {"", "", "idle"}, 0, 0},
      {"two seats, three starts", {"", ""}, 1, 0},
      {"four seats, three starts, under the sync test", {"", "", "idle", "idle"}, 1, 4},
  };
  const test::TTempDir folder;
  const std::filesystem::path pair = LevelOfTwo(folder.Path());
  for (const BadPlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMatchSession session(game->Form().Images, bindings, c.syncTestDepth);
    TMatchPlan plan = Plan(c.players);
    plan.LevelFile = pair;
    for (size_t i = 0; i < c.moreStarts; ++i) plan.MoreStarts.push_back({40 * 14, 0});
    EXPECT_THROW(session.Begin(plan, kStart, random, nullptr), EMatchError);
    EXPECT_EQ(session.Match(), nullptr);
  }
}

// A level for four puts players three and four where it says, unless the plan places them.
TEST_F(SessionTest, SeatsPastTheSecondStartWhereTheLevelOrThePlanPutsThem) {
  const TLevel level =
      LoadLevelFile(FindLevelFile(LevelFolders(BuiltDataDir(), {}), "Classic.map"));
  ASSERT_EQ(level.Seats(), 4);
  TMatchSession session(game->Form().Images, bindings, 0);
  session.Begin(Plan({"", "", "idle", "idle"}), kStart, random, nullptr);
  const std::vector<TPoint> fromLevel = session.Plan().MoreStarts;
  ASSERT_EQ(fromLevel.size(), 2u);
  EXPECT_EQ(fromLevel[0], level.Starts()[2]);
  EXPECT_EQ(fromLevel[1], level.Starts()[3]);

  TMatchPlan placed = Plan({"", "", "idle"});
  placed.MoreStarts = {{40 * 7, 40 * 6}};
  session.Begin(placed, kStart, random, nullptr);
  EXPECT_EQ(session.Plan().MoreStarts, placed.MoreStarts);
  session.Begin(Plan({"", "", "idle"}), kStart, random, nullptr);
  EXPECT_EQ(session.Plan().MoreStarts, std::vector<TPoint>{level.Starts()[2]});
}

// Three and four fed seats walking and bombing on the level, once as the window plays them and
// once under the sync test: every tick simulated again after a rollback must agree, and the match
// must end as the plain one does.
class SessionSeatsSyncTest : public SessionTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(SessionSeatsSyncTest, MoreSeatsPlayUnderTheSyncTestAsWithoutIt) {
  const size_t seats = GetParam();
  const TPoint more[] = {{0, 40 * 12}, {40 * 14, 0}};
  std::vector<uint64_t> sums;
  for (const int32_t depth : {0, 7}) {
    TMatchSession session(game->Form().Images, bindings, depth);
    TMatchPlan plan = Plan(std::vector<std::string>(seats, kFedSeat));
    for (size_t s = 2; s < seats; ++s) plan.MoreStarts.push_back(more[s - 2]);
    session.Begin(plan, kStart, random, nullptr);
    for (uint32_t tick = 0; tick < 700; ++tick) {
      std::vector<TPlayerCommand> commands;
      for (size_t s = 0; s < seats; ++s) {
        // A direction held for a while, a bomb now and then.
        const uint8_t walk = uint8_t(1 << ((tick / (9 + s) + s) % 4));
        commands.push_back(TPlayerCommand::FromBits(walk | ((tick + 11 * s) % 29 == 0 ? 16 : 0)));
      }
      session.Feed().Commands = commands;
      ASSERT_NO_THROW(session.Frame(kStart + 16 * (tick + 1), 1, Keys({}), nullptr))
          << "depth " << depth << ", tick " << tick;
      if (session.ResultIn()) break;
    }
    sums.push_back(MatchChecksum(*session.Match()));
    EXPECT_GT(session.Match()->Ticks(), 100);
  }
  EXPECT_EQ(sums[0], sums[1]);
}

INSTANTIATE_TEST_SUITE_P(Seats, SessionSeatsSyncTest, ::testing::Values(3, 4));

}  // namespace
}  // namespace bb
