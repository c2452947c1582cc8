/*
 * Checks match rules written as text: reading a comma-separated list of key=value items, printing
 * a rule set, and refusing bad items. A rule that is not named keeps its default, so an empty or
 * blank text gives the default rules. Good texts are read, compared with the expected rules, then
 * printed and read once more, so reader and printer must agree. Bad texts must raise an
 * ERulesError whose message names the item at fault.
 */
#include "game/match_rules.h"

#include <gtest/gtest.h>

namespace bb {
namespace {

TEST(MatchRulesTest, DefaultsAreTheOriginalGame) {
  const TMatchRules rules;
  EXPECT_EQ(rules.RoundsToWin, 1);
  EXPECT_EQ(rules.TimeLimitS, 0);
  EXPECT_FALSE(rules.SuddenDeath);
  EXPECT_EQ(rules.HitPointCap, 0);
  EXPECT_TRUE(rules.PowerUpsHeal);
  EXPECT_FALSE(rules.EqualStarts);
  EXPECT_EQ(rules.PowerUps, TPowerUpSet::Original);
  EXPECT_TRUE(rules.IsDefault());
  EXPECT_TRUE(ParseMatchRules("").IsDefault());
  EXPECT_TRUE(ParseMatchRules("  ").IsDefault());
}

struct TGoodText {
  const char* Text;
  TMatchRules Expected;
};

class MatchRulesParseTest : public testing::TestWithParam<TGoodText> {};

TEST_P(MatchRulesParseTest, ReadsAndPrintsBack) {
  const TMatchRules rules = ParseMatchRules(GetParam().Text);
  EXPECT_EQ(rules, GetParam().Expected) << GetParam().Text;
  // Compares rules, not texts, because printing writes all seven rules: "time=120" does not come
  // back as the same string.
  EXPECT_EQ(ParseMatchRules(FormatMatchRules(rules)), rules) << FormatMatchRules(rules);
}

// Expected values follow the field order of TMatchRules. "none" and "off" both read as 0 for
// hp_cap, and spaces around keys and values are ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, MatchRulesParseTest,
    testing::Values(TGoodText{"rounds=3,time=90,sudden_death=on,hp_cap=20,heal=on,equal_starts=off,"
                              "powerups=extended",
                              {3, 90, true, 20, true, false, TPowerUpSet::Extended}},
                    TGoodText{"time=120", {1, 120, false, 0, true, false, TPowerUpSet::Original}},
                    TGoodText{" heal = off , equal_starts=on ",
                              {1, 0, false, 0, false, true, TPowerUpSet::Original}},
                    TGoodText{"time=none,hp_cap=off,powerups=original", {}},
                    TGoodText{"rounds=9,time=3600,hp_cap=999",
                              {9, 3600, false, 999, true, false, TPowerUpSet::Original}}));

struct TBadText {
  const char* Text;
  const char* Named;  // what the message must name
};

class MatchRulesErrorTest : public testing::TestWithParam<TBadText> {};

TEST_P(MatchRulesErrorTest, NamesTheBadItem) {
  try {
    ParseMatchRules(GetParam().Text);
    FAIL() << GetParam().Text << " was taken";
  } catch (const ERulesError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().Named), std::string::npos) << error.what();
  }
}

// A repeated key is blamed on its second item, so "time=90,time=60" names "time=60". An empty
// item, even after a trailing comma, has nothing to quote and gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Texts, MatchRulesErrorTest,
    testing::Values(TBadText{"rounds=0", "rounds=0"}, TBadText{"rounds=10", "rounds=10"},
                    TBadText{"rounds=none", "rounds=none"}, TBadText{"time=-5", "time=-5"},
                    TBadText{"time=90s", "time=90s"},
                    TBadText{"time=99999999999", "time=99999999999"},
                    TBadText{"heal=maybe", "heal=maybe"}, TBadText{"powerups=all", "powerups=all"},
                    TBadText{"lives=3", "lives=3"}, TBadText{"time=90,time=60", "time=60"},
                    TBadText{"rounds", "rounds"}, TBadText{"time=90,,heal=on", "Empty rule"},
                    TBadText{"time=90,", "Empty rule"}));

// A limit of 0 prints as "none", and defaults are written out too.
TEST(MatchRulesTest, PrintsEveryRule) {
  EXPECT_EQ(FormatMatchRules({}),
            "rounds=1,time=none,sudden_death=off,hp_cap=none,heal=on,equal_starts=off,"
            "powerups=original");
}

}  // namespace
}  // namespace bb
