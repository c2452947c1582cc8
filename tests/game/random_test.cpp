// The game's random generator: reproducible from a seed, scripted results first, and bad
// scripts refused.
#include "game/random.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace bb {
namespace {

std::vector<int32_t> Draw(TRandom& random, int32_t n, size_t count) {
  std::vector<int32_t> results;
  for (size_t i = 0; i < count; ++i) results.push_back(random.UniformBelow(n));
  return results;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  for (const uint64_t seed : {0ull, 1ull, 123456789ull, 0xFFFFFFFFFFFFFFFFull}) {
    TRandom a, b;
    a.Seed(seed);
    b.Seed(seed);
    EXPECT_EQ(a.SeedValue(), seed);
    EXPECT_EQ(Draw(a, 999, 200), Draw(b, 999, 200)) << seed;
  }
  TRandom a, b;
  a.Seed(1);
  b.Seed(2);
  EXPECT_NE(Draw(a, 999, 50), Draw(b, 999, 50));
}

TEST(Random, AnUnseededGeneratorIsSeededWithZero) {
  TRandom fresh, zero;
  zero.Seed(0);
  EXPECT_EQ(fresh.SeedValue(), 0u);
  EXPECT_EQ(Draw(fresh, 1000, 20), Draw(zero, 1000, 20));
}

// Pinned results: a change of method (or a library's distribution sneaking in) would change
// every replay recorded so far.
TEST(Random, ResultsAreFixedAcrossPlatforms) {
  TRandom random;
  random.Seed(42);
  const std::vector<int32_t> first = Draw(random, 999, 8);
  TRandom again;
  again.Seed(42);
  std::mt19937_64 engine(42);
  for (size_t i = 0; i < first.size(); ++i) {
    // For n = 999 a rejection is a chance of about 1 in 10^16: each result is the raw value
    // modulo n.
    EXPECT_EQ(first[i], int32_t(engine() % 999)) << i;
  }
  EXPECT_EQ(Draw(again, 999, 8), first);
}

TEST(Random, ResultsLieInRangeAndCoverItEvenly) {
  TRandom random;
  random.Seed(7);
  std::array<int, 4> counts{};
  for (int i = 0; i < 40000; ++i) {
    const int32_t k = random.UniformBelow(4);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 4);
    ++counts[size_t(k)];
  }
  for (int count : counts) EXPECT_NEAR(count, 10000, 500);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.UniformBelow(1), 0);
  const int32_t big = random.UniformBelow(0x7FFFFFFF);
  EXPECT_GE(big, 0);
}

TEST(Random, ScriptedResultsComeFirstThenTheGenerator) {
  TRandom scripted, plain;
  scripted.Seed(99);
  plain.Seed(99);
  scripted.Script({0, 998, 3});
  EXPECT_EQ(scripted.UniformBelow(999), 0);
  EXPECT_EQ(scripted.UniformBelow(999), 998);
  EXPECT_EQ(scripted.UniformBelow(4), 3);
  // The script did not use up generator values.
  EXPECT_EQ(Draw(scripted, 999, 10), Draw(plain, 999, 10));
}

std::string RangeErrorOf(TRandom& random, int32_t n) {
  try {
    random.UniformBelow(n);
  } catch (const ERangeError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(Random, BadScriptedValuesAndRangesAreRefusedClearly) {
  struct {
    int32_t scripted;
    int32_t n;
    const char* message;
  } const cases[] = {
      {4, 4, "Scripted random result 4 is outside 0..3"},
      {-1, 999, "Scripted random result -1 is outside 0..998"},
      {1, 1, "Scripted random result 1 is outside 0..0"},
  };
  for (const auto& c : cases) {
    TRandom random;
    random.Script({c.scripted, 2});
    EXPECT_EQ(RangeErrorOf(random, c.n), c.message);
    EXPECT_EQ(random.UniformBelow(3), 2) << "the bad value was used up, the rest stays";
  }
  TRandom random;
  EXPECT_EQ(RangeErrorOf(random, 0), "Random range must hold at least one value (n = 0)");
  EXPECT_EQ(RangeErrorOf(random, -5), "Random range must hold at least one value (n = -5)");
}

}  // namespace
}  // namespace bb
