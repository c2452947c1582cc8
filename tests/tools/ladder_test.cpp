// bangbang-tool ladder and its rating fit: ratings from pairings on the Elo scale with the
// weakest at 0, intervals that narrow with more matches, and the ladder's JSON and errors.
#include "sim_fixture.h"
#include "tools/ladder_fit.h"

namespace bb::test {
namespace {

using nlohmann::json;
using tool::FitRatings;
using tool::TPairResult;

// Tests the rating fit directly with tables of results, then the ladder command that plays matches
// and reports ratings. The table cases pass pair results to FitRatings and compare the ratings
// with gaps worked out by hand. The command's tests play short ladders on two small levels in a
// data folder made for each test, and read the JSON from the first line of output. Ratings come
// back in the order the players were given, not by strength, so the tests can index them by place
// in the list.
struct TFitCase {
  const char* Name;
  int32_t Players;
  // Each result lists two player indices, the wins of the first, the wins of the second, and the
  // draws: {0, 1, 99, 33, 20} is 99 to 33 with 20 drawn.
  std::vector<TPairResult> Results;
  std::vector<double> Elo;  // expected, within a point
};

class RatingFit : public ::testing::TestWithParam<TFitCase> {};

TEST_P(RatingFit, GivesTheGapsTheResultsImply) {
  const TFitCase& c = GetParam();
  const auto ratings = FitRatings(c.Players, c.Results);
  // The loop indexes both lists by the same i, so their sizes must agree first.
  ASSERT_EQ(ratings.size(), c.Elo.size());
  for (size_t i = 0; i < ratings.size(); ++i) {
    EXPECT_NEAR(ratings[i].Elo, c.Elo[i], 1.0) << i;
    // Equality is allowed because the weakest player's interval has no width: both ends are 0.
    EXPECT_LE(ratings[i].Low, ratings[i].Elo);
    EXPECT_GE(ratings[i].High, ratings[i].Elo);
  }
}

// With one drawn match added to each pairing: 3 : 1 from 99 won and 33 lost is 99.5 : 33.5.
const double kThreeToOne = 400 * std::log10(99.5 / 33.5);

// The added draw gives each side half a point. So 200 wins to none is 200.5 : 0.5, about 1041
// points, where the bare ratio would be infinite. Real draws also count half each: 99, 33 and 20
// drawn give 109.5 : 43.5. With three players the gaps add up, about 189 and 378, though the first
// and last never met. The names become test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RatingFit,
    ::testing::Values(
        TFitCase{"even", 2, {{0, 1, 50, 50, 0}}, {0, 0}},
        TFitCase{"three_to_one", 2, {{0, 1, 99, 33, 0}}, {kThreeToOne, 0}},
        TFitCase{"draws_count_half", 2, {{0, 1, 99, 33, 20}}, {400 * std::log10(109.5 / 43.5), 0}},
        // The weakest stands at 0 whatever its place in the list.
        TFitCase{"weakest_listed_last",
                 3,
                 {{0, 1, 99, 33, 0}, {1, 2, 99, 33, 0}},
                 {2 * kThreeToOne, kThreeToOne, 0}},
        TFitCase{"one_side_always_wins_stays_finite",
                 2,
                 {{0, 1, 0, 200, 0}},
                 {0, 400 * std::log10(200.5 / 0.5)}},
        TFitCase{"never_met", 2, {}, {0, 0}}),
    [](const auto& p) { return std::string(p.param.Name); });

// A plain TEST that doesn't use the fixture class of the same name. The table's cases register as
// Table/RatingFit, so the two suites don't clash.
TEST(RatingFit, IntervalsNarrowWithMoreMatchesAndTheWeakestIsExact) {
  const auto few = FitRatings(2, {{0, 1, 30, 10, 0}});
  const auto many = FitRatings(2, {{0, 1, 300, 100, 0}});
  EXPECT_EQ(few[1].Low, 0);
  EXPECT_EQ(few[1].High, 0);
  // Ten times the matches at the same ratio should narrow the interval by about the square root of
  // 10, some 3.2 times, so less than half leaves room.
  EXPECT_LT(many[0].High - many[0].Low, (few[0].High - few[0].Low) / 2);
  // 1.96 standard errors: 400 matches at 3 : 1 carry some ±39 Elo.
  EXPECT_NEAR(many[0].High - many[0].Elo, 39, 3);
}

class LadderTest : public SimTest {
 protected:
  void SetUp() override { data = MakeData({{"Duel", kDuelLevel}, {"Crate", kCrateLevel}}); }
  fs::path data;
};

TEST_F(LadderTest, RatesTheComputerAboveAPlayerWhoNeverMoves) {
  const TToolRun run = Run({"ladder", "--data", data.string(), "--players", "idle,computer:normal",
                            "--levels", "Duel,Crate", "--matches", "2", "--jobs", "2"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Only the first line is JSON. The table follows it, and parsing the whole output would throw.
  const json result = json::parse(run.Out.substr(0, run.Out.find('\n')));
  ASSERT_EQ(result["ratings"].size(), 2u);
  EXPECT_EQ(result["ratings"][0]["player"], "idle");
  EXPECT_EQ(result["ratings"][0]["elo"], 0);
  // A gap of 200 points means odds of about 3.2 to 1.
  EXPECT_GT(result["ratings"][1]["elo"].get<double>(), 200);
  EXPECT_LT(result["ratings"][1]["low"], result["ratings"][1]["elo"]);
  EXPECT_GT(result["ratings"][1]["high"], result["ratings"][1]["elo"]);
  for (const char* level : {"Duel", "Crate"})
    EXPECT_EQ(result["levels"][level].size(), 2u) << level;
  // Two players make one pair, and each level has its own record, so two levels give two. The wins
  // stand in the order of the players: none for idle, two for the computer.
  ASSERT_EQ(result["pairings"].size(), 2u);
  EXPECT_EQ(result["pairings"][0]["wins"], json::array({0, 2}));
  // Then the table, a row per player.
  EXPECT_NE(run.Out.find("| computer:normal | "), std::string::npos) << run.Out;
}

TEST_F(LadderTest, AFreeForAllOfFourRatesByPlaces) {
  const TToolRun run =
      Run({"ladder", "--data", data.string(), "--players", "idle,idle2,computer:hard,idle3",
           "--levels", "Duel", "--matches", "4", "--seats", "4"});
  EXPECT_EQ(run.Exit, 2) << "only kinds of player";
  // Four different kinds, because a list that names a player twice is refused.
  const TToolRun four = Run({"ladder", "--data", data.string(), "--players",
                             "idle,random,computer:hard,computer:easy", "--levels", "Duel",
                             "--matches", "4", "--seats", "4", "--jobs", "2"});
  ASSERT_EQ(four.Exit, 0) << four.Err;
  const json result = json::parse(four.Out.substr(0, four.Out.find('\n')));
  EXPECT_EQ(result["seats"], 4);
  // One group of four, every pair of it compared in each of the four matches.
  ASSERT_EQ(result["pairings"].size(), 6u);
  for (const json& pair : result["pairings"])
    EXPECT_EQ(
        pair["wins"][0].get<double>() + pair["wins"][1].get<double>() + pair["draws"].get<double>(),
        4)
        << pair;
  // Hard places above the player who never moves.
  EXPECT_GT(result["ratings"][2]["elo"].get<double>(), result["ratings"][0]["elo"].get<double>());
}

TEST_F(LadderTest, BadListsAreUsageErrors) {
  // Apart from the fault it tests, each row is meant to be complete: one player, a repeated one,
  // an empty entry, an unknown strength, no matches, no jobs, no levels, and twice more seats than
  // players. Every row starts with --players, so more[1] in the failure message is the player
  // list.
  const std::vector<std::vector<std::string>> bad = {
      {"--players", "idle", "--levels", "Duel", "--matches", "1"},
      {"--players", "idle,idle", "--levels", "Duel", "--matches", "1"},
      {"--players", "idle,,random", "--levels", "Duel", "--matches", "1"},
      {"--players", "idle,computer:best", "--levels", "Duel", "--matches", "1"},
      {"--players", "idle,random", "--levels", "Duel", "--matches", "0"},
      {"--players", "idle,random", "--levels", "Duel", "--matches", "1", "--jobs", "0"},
      {"--players", "idle,random", "--matches", "1"},
      {"--players", "idle,random", "--levels", "Duel", "--matches", "1", "--seats", "3"},
      {"--players", "idle,random,computer:easy", "--levels", "Duel", "--matches", "1", "--seats",
       "5"},
  };
  for (const auto& more : bad) {
    std::vector<std::string> args = {"ladder", "--data", data.string()};
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_EQ(Run(args).Exit, 2) << more[1];
  }
}

}  // namespace
}  // namespace bb::test
