// bangbang-tool duel, and sim with computer players: the JSON of a duel, counts per kind
// whichever side it played, and the errors of bad players.
#include "app/duel.h"

#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

// The two players side by side on the middle row, where the closing arena ends.
constexpr const char* kMiddleLevel =
    "legend:\n"
    ". ground 1\n"
    "1 ground 1 start 1\n"
    "2 ground 1 start 2\n"
    "grid:\n"
    "...............\n...............\n...............\n...............\n...............\n"
    "...............\n.......12......\n...............\n...............\n...............\n"
    "...............\n...............\n...............\n";

class DuelTest : public SimTest {
 protected:
  void SetUp() override { data = MakeData({{"Duel", kDuelLevel}, {"Middle", kMiddleLevel}}); }
  fs::path data;
};

TEST_F(DuelTest, TheComputerBeatsAPlayerWhoNeverMovesOnBothSides) {
  const TToolRun run = Run({"duel", "--data", data.string(), "--level", "Duel", "--p1",
                            "computer:normal", "--p2", "idle", "--matches", "2", "--seed", "3"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const json result = json::parse(run.Out);
  EXPECT_EQ(result["matches"], 2);
  EXPECT_EQ(result["wins"], json::array({2, 0}));
  EXPECT_EQ(result["draws"], 0);
  EXPECT_EQ(result["selfDamage"], json::array({0, 0}));
  EXPECT_GT(result["meanFrames"].get<double>(), 0);
  EXPECT_GT(result["decisionMicros"]["max"].get<double>(), 0);
  EXPECT_GT(result["decisionWork"]["max"].get<int64_t>(), 0);
  EXPECT_GE(result["slowestDecision"]["seed"].get<int64_t>(), 3);
  EXPECT_LE(result["slowestDecision"]["seed"].get<int64_t>(), 4);
  // The same seeds play the same matches, with the same work (only the measured times differ,
  // and with them which decision was the slowest).
  json again = json::parse(Run({"duel", "--data", data.string(), "--level", "Duel", "--p1",
                                "computer:normal", "--p2", "idle", "--matches", "2", "--seed", "3"})
                               .Out);
  json first = result;
  for (const char* timed : {"decisionMicros", "slowestDecision"}) {
    again.erase(timed);
    first.erase(timed);
  }
  EXPECT_EQ(again, first);
}

TEST_F(DuelTest, BadSpecsAndCountsAreUsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--p1", "computer:expert", "--p2", "idle", "--matches", "1"},
      {"--p1", "idle", "--p2", "person", "--matches", "1"},
      {"--p1", "idle", "--p2", "idle", "--matches", "0"},
      {"--p1", "idle", "--matches", "1"},
      {"--p1", "idle", "--p2", "idle", "--p4", "idle", "--matches", "1"},
      {"--p1", "idle", "--p2", "idle", "--p3", "computer:best", "--matches", "1"},
  };
  for (const auto& more : bad) {
    std::vector<std::string> args = {"duel", "--data", data.string(), "--level", "Duel"};
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_EQ(Run(args).Exit, 2) << more[1];
  }
}

TEST_F(DuelTest, ThreeAndFourPlayersEachPlayEverySeat) {
  struct TCase {
    std::vector<std::string> Players;
    int32_t Matches;
  };
  const TCase cases[] = {
      {{"computer:hard", "idle", "idle"}, 3},
      {{"idle", "computer:normal", "idle", "idle"}, 4},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"duel",
                                     "--data",
                                     data.string(),
                                     "--level",
                                     "Duel",
                                     "--matches",
                                     std::to_string(c.Matches),
                                     "--seed",
                                     "5"};
    for (size_t i = 0; i < c.Players.size(); ++i) {
      args.push_back("--p" + std::to_string(i + 1));
      args.push_back(c.Players[i]);
    }
    const TToolRun run = Run(args);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const json result = json::parse(run.Out);
    EXPECT_EQ(result["players"], json(c.Players));
    // The computer wins every match whichever seat it sits in, and hurts itself on no bomb.
    std::vector<int32_t> wins(c.Players.size(), 0);
    for (size_t i = 0; i < c.Players.size(); ++i)
      if (c.Players[i] != "idle") wins[i] = c.Matches;
    EXPECT_EQ(result["wins"], json(wins));
    EXPECT_EQ(result["draws"], 0);
    for (size_t i = 0; i < c.Players.size(); ++i)
      for (const char* key : {"selfDamage", "onBomb"})
        if (c.Players[i] != "idle") {
          EXPECT_EQ(result[key][i], 0) << key;
        }
  }
}

TEST(DuelMaxTicksTest, TheCapLeavesEveryRoundAMatchCanTakeTimeToEnd) {
  const struct {
    const char* rules;
    int32_t ticks;
  } cases[] = {
      {"", kDuelMaxTicks},
      {"rounds=1,time=none", kDuelMaxTicks},
      // Up to three rounds per win asked for, ten minutes each.
      {"rounds=2", 6 * kDuelMaxTicks},
      {"rounds=9", 27 * kDuelMaxTicks},
      // The limit, then 195 cells closing 10 ticks apart, the six seconds' delay and a second.
      {"time=120,sudden_death=on", 7500 + 1950 + 375 + 63},
      {"time=90", 5625 + 375 + 63},
      {"rounds=3,time=90,sudden_death=on", 9 * (5625 + 1950 + 375 + 63)},
      // A round's limit longer than ten minutes is the round's cap.
      {"time=3600,sudden_death=on", 225000 + 1950 + 375 + 63},
  };
  for (const auto& c : cases) EXPECT_EQ(DuelMaxTicks(ParseMatchRules(c.rules)), c.ticks) << c.rules;
}

// Best of three between players who never move, each round to its time limit and the arena
// closing: well over ten minutes in all, and played to its end.
TEST_F(DuelTest, ABestOfThreeLongerThanTenMinutesIsNotCutOff) {
  const TToolRun run =
      Run({"duel", "--data", data.string(), "--level", "Duel", "--p1", "idle", "--p2", "idle",
           "--matches", "1", "--rules", "rounds=2,time=300,sudden_death=on"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const json result = json::parse(run.Out);
  EXPECT_EQ(result["unfinished"], 0);
  EXPECT_GT(result["maxFrames"].get<int32_t>(), kDuelMaxTicks);
  EXPECT_EQ(result["meanFrames"].get<double>(), result["maxFrames"].get<double>());
}

// The longest round there is: two players who never move on the last two cells the arena
// closes, a round after round of draws to the most rounds a match of rounds may take.
TEST_F(DuelTest, TheLongestRoundsOfSuddenDeathEndWithinTheCap) {
  for (const char* rules : {"time=1,sudden_death=on", "rounds=2,time=1,sudden_death=on"}) {
    const TToolRun run = Run({"duel", "--data", data.string(), "--level", "Middle", "--p1", "idle",
                              "--p2", "idle", "--matches", "1", "--rules", rules});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const json result = json::parse(run.Out);
    EXPECT_EQ(result["unfinished"], 0) << rules;
    EXPECT_EQ(result["draws"], 1) << rules;
    EXPECT_GT(result["maxFrames"].get<int32_t>(), DuelMaxTicks(ParseMatchRules(rules)) * 9 / 10)
        << rules;
  }
}

TEST_F(DuelTest, SimLetsTheComputerPlayASide) {
  const TToolRun run = Run({"sim", "--data", data.string(), "--level", "Duel", "--names", "Ann,Bob",
                            "--p1", "computer:hard", "--frames", "400"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const json state = json::parse(run.Out);
  // The computer walked and laid bombs; the second player, with no script, stood still.
  EXPECT_NE(state["players"][0]["x"], 20.0);
  // The simple players may take a seat too; a kind nobody knows is refused.
  EXPECT_EQ(Run({"sim", "--data", data.string(), "--level", "Duel", "--names", "Ann,Bob", "--p2",
                 "random", "--frames", "1"})
                .Exit,
            0);
  EXPECT_EQ(Run({"sim", "--data", data.string(), "--level", "Duel", "--names", "Ann,Bob", "--p2",
                 "computer:expert", "--frames", "1"})
                .Exit,
            2);
}

}  // namespace
}  // namespace bb::test
