// The state line of matches of two to four seats: every seat in "players" and one "score" entry
// each, in seat order; with no match two zero players and a zero score each, as always.
#include "app/match_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/match.h"
#include "game/player.h"
#include "tests/game/test_world.h"

namespace bb {
namespace {

// A grass board with the seats in its four corners (seats 3 and 4 bottom-left and top-right).
TMatchSetup Corners(int32_t seats) {
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  const TPoint more[] = {{0, 40 * 12}, {40 * 14, 0}};
  for (int32_t s = 2; s < seats; ++s) setup.MoreStarts.push_back(more[s - 2]);
  setup.Random.Seed(3);
  setup.StartTick = test::kDefaultClock;
  return setup;
}

struct TLineCase {
  int32_t Seats;
  std::vector<int32_t> Tally;
};

class StateLineSeats : public ::testing::TestWithParam<TLineCase> {
 protected:
  StateLineSeats() { test::AddGameArt(images); }
  TPictureCollection images;
};

TEST_P(StateLineSeats, ListsEverySeatAndAScoreForEach) {
  const TLineCase& line = GetParam();
  TMatch match(images, Corners(line.Seats));
  // The last seat is hurt: the line tells it apart from the others (each stands in its corner).
  match.Player(line.Seats - 1)->HitPoints = 4;
  for (int i = 0; i < 5; ++i) match.Tick(16, 1, std::vector<TPlayerCommand>(size_t(line.Seats)));
  const auto json = nlohmann::json::parse(
      MatchStateLine(CaptureMatchState(&match, 1, match.Now(), 4, match.Cues(), line.Tally)));
  ASSERT_EQ(json["players"].size(), size_t(line.Seats));
  for (int32_t s = 0; s < line.Seats; ++s) {
    const auto& player = json["players"][size_t(s)];
    EXPECT_EQ(player["hitPoints"], s + 1 == line.Seats ? 4 : kStartHitPoints) << s;
    EXPECT_EQ(player["x"], match.Player(s)->X) << s;
    EXPECT_EQ(player["y"], match.Player(s)->Y) << s;
  }
  EXPECT_EQ(json["score"].get<std::vector<int32_t>>(), line.Tally);
  EXPECT_EQ(json["frame"], 4);
}

INSTANTIATE_TEST_SUITE_P(TwoToFour, StateLineSeats,
                         ::testing::Values(TLineCase{2, {1, 0}}, TLineCase{3, {0, 2, 1}},
                                           TLineCase{4, {3, 0, 0, 5}}),
                         [](const auto& param) {
                           return std::to_string(param.param.Seats) + "_seats";
                         });

// A tally not given yet is a zero for every seat, however many there are.
TEST(StateLine, NoTallyIsAZeroPerSeat) {
  TPictureCollection images;
  test::AddGameArt(images);
  for (const int32_t seats : {2, 3, 4}) {
    TMatch match(images, Corners(seats));
    const auto json =
        nlohmann::json::parse(MatchStateLine(CaptureMatchState(&match, 1, match.Now(), 0)));
    EXPECT_EQ(json["score"].get<std::vector<int32_t>>(), std::vector<int32_t>(size_t(seats), 0));
  }
}

// Without a match the line is what it always was: two zero players, a score of two zeros.
TEST(StateLine, WithoutAMatchTwoZeroPlayersAsAlways) {
  const std::string line = MatchStateLine(CaptureMatchState(nullptr, 0, 7, -1));
  const std::string zero =
      R"({"x":0.0,"y":0.0,"hitPoints":0,"defeated":false,"power":0,"bombs":0,"speed":0.0,)"
      R"("direction":0,"bombCount":0,"maxBombs":0,"figurePattern":0})";
  EXPECT_NE(line.find(R"("players":[)" + zero + "," + zero + "]"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(R"("sounds":[],"score":[0,0]})")) << line;
  EXPECT_TRUE(line.starts_with(R"({"frame":-1,"state":0,"tick":7,)")) << line;
}

}  // namespace
}  // namespace bb
