/*
 * Feeds round states to RoundLine and compares the whole string, so spacing and zero-padded
 * seconds count too.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/screens.h"

namespace bb {
namespace {

// Rounds lists the round number, each seat's wins and the milliseconds left; -1 means no limit and
// drops the time.
struct TRoundLineCase {
  const char* Name;
  TRoundState Rounds;
  const char* Line;
};

class RoundLineTest : public testing::TestWithParam<TRoundLineCase> {};

TEST_P(RoundLineTest, SaysTheRoundTheWinsAndTheTimeLeft) {
  EXPECT_EQ(RoundLine(GetParam().Rounds), GetParam().Line);
}

// 90001 ms rounds up to 91 seconds, shown as 1:31; 3600000 ms stays 60:00, without hours.
INSTANTIATE_TEST_SUITE_P(
    Rounds, RoundLineTest,
    testing::Values(
        TRoundLineCase{"NoLimit", {1, {0, 0}, -1}, "第1局  胜局 0:0"},
        TRoundLineCase{"FourSeats", {3, {1, 0, 1, 0}, -1}, "第3局  胜局 1:0:1:0"},
        // A part of a second left still shows as a second: 0:00 only when the time is up.
        TRoundLineCase{"RoundedUp", {2, {1, 0}, 90001}, "第2局  胜局 1:0  剩余 1:31"},
        TRoundLineCase{"UnderTenSeconds", {1, {0, 0}, 5000}, "第1局  胜局 0:0  剩余 0:05"},
        TRoundLineCase{"TimeUp", {1, {0, 0}, 0}, "第1局  胜局 0:0  剩余 0:00"},
        TRoundLineCase{"LongLimit", {1, {0, 0}, 3600000}, "第1局  胜局 0:0  剩余 60:00"}),
    [](const testing::TestParamInfo<TRoundLineCase>& param) { return param.param.Name; });

}  // namespace
}  // namespace bb
