// Matches of rounds and replays of matches with rules: rounds follow each other on the same
// level until a seat has its wins, the state line tells the round, the wins and the time left,
// and a replay keeps the rules and plays the rounds again state for state.
#include "app/match_rounds.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_state.h"
#include "app/replay.h"
#include "app/simulation.h"
#include "form_test_support.h"

namespace bb {
namespace {

using test::BuiltDataDir;

// Two computers on Classic, each round at most ten seconds before the arena closes.
TSimSetup ComputersWithRules(const char* rules) {
  TSimSetup setup;
  setup.Game.DataDir = BuiltDataDir();
  setup.Game.Seed = 7;
  setup.Level = "Classic";
  setup.Name1 = "Ann";
  setup.Name2 = "Bob";
  setup.Players = {"computer:hard", "computer:hard"};
  setup.Rules = ParseMatchRules(rules);
  setup.Record = true;
  return setup;
}

// Frames until the result screen (or the bound).
std::vector<TMatchState> PlayToResult(TSimulation& sim, int32_t bound = 40000) {
  std::vector<TMatchState> states;
  for (int32_t i = 0; i < bound && sim.PlayFrame(); ++i) {
    states.push_back(sim.State());
    if (sim.GameState() == kStateResult) break;
  }
  return states;
}

TEST(MatchRounds, ABestOfThreePlaysThroughToTheResult) {
  TSimulation sim(ComputersWithRules("rounds=2,time=10,sudden_death=on"), {});
  const std::vector<TMatchState> states = PlayToResult(sim);
  ASSERT_FALSE(states.empty());
  ASSERT_EQ(sim.GameState(), kStateResult);
  const TRoundState& last = *states.back().Rounds;
  // Each round the one left standing wins; a round that leaves nobody wins nobody's.
  int32_t rounds = 1;
  for (size_t i = 1; i < states.size(); ++i) {
    const TRoundState& before = *states[i - 1].Rounds;
    const TRoundState& now = *states[i].Rounds;
    if (now.Round == before.Round) continue;
    EXPECT_EQ(now.Round, before.Round + 1);
    // A new round's clock starts full again.
    EXPECT_GT(now.TimeLeftMs, 10000 - 100);
    ++rounds;
  }
  EXPECT_GE(rounds, 2);
  EXPECT_EQ(last.Round, rounds);
  const int32_t winner = last.RoundWins[0] == 2 ? 0 : last.RoundWins[1] == 2 ? 1 : -1;
  if (winner >= 0) {
    EXPECT_EQ(sim.Session().Tally()[size_t(winner)], 1);
  } else {
    // Nobody reached two wins: the rounds ran out.
    EXPECT_EQ(last.Round, kMaxRoundsPerWin * 2);
  }
  EXPECT_LE(last.RoundWins[0] + last.RoundWins[1], last.Round);
}

TEST(MatchRounds, AReplayKeepsTheRulesAndPlaysTheRoundsAgain) {
  TSimulation sim(ComputersWithRules("rounds=2,time=5,sudden_death=on,powerups=extended"), {});
  const std::vector<TMatchState> states = PlayToResult(sim);
  ASSERT_EQ(sim.GameState(), kStateResult);
  const TReplay recorded = sim.Recording();
  EXPECT_EQ(recorded.Version, kReplayRulesVersion);
  EXPECT_EQ(ParseMatchRules(recorded.Rules), ParseMatchRules("rounds=2,time=5,sudden_death=on,"
                                                             "powerups=extended"));
  const std::string text = FormatReplay(recorded);
  EXPECT_NE(text.find("\nrules rounds=2,time=5,sudden_death=on,"), std::string::npos);
  TSimulation replay(BuiltDataDir(), ParseReplay(text, "rules.replay"));
  for (size_t i = 0; i < states.size(); ++i) {
    ASSERT_TRUE(replay.PlayFrame()) << i;
    ASSERT_EQ(replay.State(), states[i]) << "frame " << i;
  }
}

TEST(MatchRounds, TheStateLineShowsRoundsOnlyWithRules) {
  TSimSetup setup = ComputersWithRules("time=90");
  TSimulation ruled(setup, {});
  ASSERT_TRUE(ruled.PlayFrame());
  const auto line = nlohmann::json::parse(MatchStateLine(ruled.State()));
  EXPECT_EQ(line["round"], 1);
  EXPECT_EQ(line["roundWins"], nlohmann::json::array({0, 0}));
  EXPECT_EQ(line["timeLeft"], 90000 - 16);
  EXPECT_EQ(line["players"][0]["held"], nlohmann::json::array());

  setup.Rules.reset();
  TSimulation plain(setup, {});
  ASSERT_TRUE(plain.PlayFrame());
  const auto old = nlohmann::json::parse(MatchStateLine(plain.State()));
  for (const char* key : {"round", "roundWins", "timeLeft"}) EXPECT_FALSE(old.contains(key));
  EXPECT_FALSE(old["players"][0].contains("held"));
}

struct TBadRulesReplay {
  const char* From;
  const char* To;
  const char* Message;
};

TEST(MatchRounds, BadRulesInAReplayAreNamedWithTheirLine) {
  TReplay replay;
  replay.Version = kReplayRulesVersion;
  replay.Level = "Classic";
  replay.Name1 = "Ann";
  replay.Name2 = "Bob";
  replay.Rules =
      "rounds=3,time=none,sudden_death=off,hp_cap=none,heal=on,equal_starts=off,"
      "powerups=original";
  const std::string text = FormatReplay(replay);
  EXPECT_EQ(ParseReplay(text, "r.txt"), replay);
  const TBadRulesReplay cases[] = {
      {"rounds=3,", "rounds=30,", "r.txt:11: Rule \"rounds=30\""},
      {"rules rounds=3,time=none,sudden_death=off,hp_cap=none,heal=on,equal_starts=off,"
       "powerups=original\n",
       "", "gives \"rules\" before its frames"},
      {"bangbang-replay 4", "bangbang-replay 3", "unknown field \"rules\""},
  };
  for (const TBadRulesReplay& c : cases) {
    std::string bad = text;
    bad.replace(bad.find(c.From), std::string(c.From).size(), c.To);
    try {
      ParseReplay(bad, "r.txt");
      ADD_FAILURE() << c.Message;
    } catch (const EReplayError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace bb
