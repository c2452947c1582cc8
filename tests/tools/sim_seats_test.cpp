// sim --seats: matches of three and four players headless, every seat in the state lines and the
// tally, kept as a replay that plays back to the same lines, and rolled back every tick by the
// sync test without a checksum that differs.
#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

// A walled-in field for four: a box between every two starts, the players in its corners.
constexpr const char* kSquareLevel =
    "legend:\n"
    ". ground 1\n"
    "B ground 1 obstacle 1 breakable\n"
    "1 ground 1 start 1\n"
    "2 ground 1 start 2\n"
    "3 ground 1 start 3\n"
    "4 ground 1 start 4\n"
    "grid:\n"
    "1.B.B.B.B.B.B.4\n"
    "...............\n"
    "B.B.B.B.B.B.B.B\n"
    "...............\n"
    "B.B.B.B.B.B.B.B\n"
    "...............\n"
    "B.B.B.B.B.B.B.B\n"
    "...............\n"
    "B.B.B.B.B.B.B.B\n"
    "...............\n"
    "B.B.B.B.B.B.B.B\n"
    "...............\n"
    "3.B.B.B.B.B.B.2\n";

// An open field, the four players two cells apart around its middle.
constexpr const char* kOpenLevel =
    "legend:\n"
    ". ground 1\n"
    "1 ground 1 start 1\n"
    "2 ground 1 start 2\n"
    "3 ground 1 start 3\n"
    "4 ground 1 start 4\n"
    "grid:\n"
    "...............\n...............\n...............\n...............\n"
    "....1.....4....\n"
    "...............\n...............\n...............\n"
    "....3.....2....\n"
    "...............\n...............\n...............\n...............\n";

class SimSeatsTest : public SimTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    data = MakeData({{"Square", kSquareLevel}, {"Open", kOpenLevel}, {"Duel", kDuelLevel}});
    script = WriteText(dir / "walk.txt", "0 down G\n0 down Left\n30 up G\n30 down A\n");
  }

  std::vector<std::string> Sim(int32_t seats, std::vector<std::string> more) {
    std::vector<std::string> names = {"Ann", "Bob", "Cy", "Di"};
    std::string list;
    for (int32_t s = 0; s < seats; ++s) list += (s ? "," : "") + names[size_t(s)];
    std::vector<std::string> args = {"sim",    "--data",  data.string(),         "--level",
                                     "Square", "--seats", std::to_string(seats), "--names",
                                     list,     "--input", script.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fs::path data, script;
};

TEST_P(SimSeatsTest, EverySeatPlaysIsListedAndReplaysTheSame) {
  const int32_t seats = GetParam();
  const fs::path replay = dir / "seats.replay";
  // People on seats one and two (the script's keys), the computer and a random player on the rest.
  std::vector<std::string> players = {"--p3", "computer:hard"};
  if (seats == 4) players.insert(players.end(), {"--p4", "random"});
  std::vector<std::string> run = players;
  run.insert(run.end(), {"--frames", "700", "--state-every", "10", "--record", replay.string()});
  const TToolRun sim = Run(Sim(seats, run));
  ASSERT_EQ(sim.Exit, 0) << sim.Err;
  const std::vector<json> lines = ParseLines(sim.Out);
  ASSERT_EQ(lines.size(), 71u);  // frames 0, 10, … 690 and the last, 699
  bool computerMoved = false;
  for (const json& line : lines) {
    ASSERT_EQ(line["players"].size(), size_t(seats)) << line["frame"];
    EXPECT_EQ(line["score"], json(std::vector<int32_t>(size_t(seats), 0))) << line["frame"];
    computerMoved = computerMoved || line["players"][2]["x"] != lines[0]["players"][2]["x"] ||
                    line["players"][2]["y"] != lines[0]["players"][2]["y"];
  }
  EXPECT_TRUE(computerMoved);
  // The people walked by their own keys of the script: player one right, player two left.
  EXPECT_GT(lines.back()["players"][0]["x"], lines[0]["players"][0]["x"]);
  EXPECT_LT(lines.back()["players"][1]["x"], lines[0]["players"][1]["x"]);

  const std::string kept = ReadText(replay);
  EXPECT_EQ(kept.rfind("bangbang-replay 3\n", 0), 0u) << kept.substr(0, 40);
  EXPECT_NE(kept.find("\nseats " + std::to_string(seats) + "\n"), std::string::npos);
  EXPECT_NE(kept.find("\nname3 Cy\n"), std::string::npos);
  const TToolRun replayed =
      Run({"replay", replay.string(), "--data", data.string(), "--state-every", "10"});
  ASSERT_EQ(replayed.Exit, 0) << replayed.Err;
  EXPECT_EQ(replayed.Out, sim.Out);

  std::vector<std::string> synced = players;
  synced.insert(synced.end(), {"--frames", "700", "--state-every", "10", "--synctest", "8"});
  const TToolRun sync = Run(Sim(seats, synced));
  ASSERT_EQ(sync.Exit, 0) << sync.Err;
  EXPECT_EQ(sync.Out, sim.Out);
}

INSTANTIATE_TEST_SUITE_P(ThreeAndFour, SimSeatsTest, ::testing::Values(3, 4),
                         [](const auto& param) { return std::to_string(param.param) + "_seats"; });

// The computer against three who stand still, to the end: the one left standing wins, and the
// tally counts it for its seat alone.
TEST_F(SimSeatsTest, TheLastOneStandingWinsTheTallyOfItsSeat) {
  const std::vector<json> lines =
      States({"sim", "--data", data.string(), "--level", "Open", "--seats", "4", "--names",
              "a,b,c,d", "--p1", "computer:hard", "--p2", "idle", "--p3", "idle", "--p4", "idle"});
  ASSERT_FALSE(lines.empty());
  const json& last = lines.back();
  ASSERT_EQ(last["state"], 2);
  EXPECT_EQ(last["score"], json({1, 0, 0, 0}));
  EXPECT_FALSE(last["players"][0]["defeated"].get<bool>());
  for (size_t s = 1; s < 4; ++s) EXPECT_TRUE(last["players"][s]["defeated"].get<bool>()) << s;
}

// People on seats three and four walk by the script's keys through their own key sets: the
// defaults (Home up for player three, I down for player four) or what a settings file binds.
TEST_F(SimSeatsTest, PeopleOnSeatsThreeAndFourWalkByTheirOwnKeySets) {
  const fs::path settings = WriteText(dir / "three.conf", "keys.player3.up = W\n");
  const struct {
    const char* what;
    std::string script;
    std::vector<std::string> more;
    bool threeMoves;
  } cases[] = {
      {"the default keys", "0 down Home\n0 down I\n", {}, true},
      {"player three rebound", "0 down W\n0 down I\n", {"--settings", settings.string()}, true},
      {"player three's default key rebound away",
       "0 down Home\n0 down I\n",
       {"--settings", settings.string()},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path input = WriteText(dir / "three-four.txt", c.script);
    std::vector<std::string> args = {
        "sim",     "--data",  data.string(),  "--level",  "Square", "--seats",       "4", "--names",
        "a,b,c,d", "--input", input.string(), "--frames", "60",     "--state-every", "59"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const std::vector<json> lines = States(args);
    ASSERT_EQ(lines.size(), 2u);
    const json &first = lines.front()["players"], &last = lines.back()["players"];
    // Player three starts bottom left and goes up; player four top right and goes down.
    if (c.threeMoves)
      EXPECT_LT(last[2]["y"], first[2]["y"]);
    else
      EXPECT_EQ(last[2]["y"], first[2]["y"]);
    EXPECT_GT(last[3]["y"], first[3]["y"]);
    for (size_t seat = 0; seat < 2; ++seat) {
      EXPECT_EQ(last[seat]["x"], first[seat]["x"]) << seat;
      EXPECT_EQ(last[seat]["y"], first[seat]["y"]) << seat;
    }
  }
}

struct TSeatsErrorCase {
  std::vector<std::string> Args;
  int Exit;
  const char* Err;
};

TEST_F(SimSeatsTest, SeatsNamesAndPlayersMustAgree) {
  const std::string d = data.string();
  const TSeatsErrorCase cases[] = {
      {{"--level", "Square", "--seats", "5", "--names", "a,b,c,d,e"},
       2,
       "bangbang-tool sim: --seats must be a whole number from 2 to 4: 5"},
      {{"--level", "Square", "--seats", "1", "--names", "a"}, 2, "bangbang-tool sim: --seats must"},
      {{"--level", "Square", "--seats", "three", "--names", "a,b,c"},
       2,
       "bangbang-tool sim: --seats must"},
      {{"--level", "Square", "--seats", "3", "--names", "a,b"},
       2,
       "bangbang-tool sim: --names takes 3 names separated by commas: a,b"},
      {{"--level", "Square", "--names", "a,b,c"},
       2,
       "bangbang-tool sim: --names takes 2 names separated by commas"},
      {{"--level", "Square", "--names", "a,b", "--p3", "idle"},
       2,
       "bangbang-tool sim: --p3 needs --seats 3 or more"},
      {{"--level", "Square", "--seats", "3", "--names", "a,b,c", "--p3", "person"},
       2,
       "bangbang-tool sim: --p3 takes computer:easy"},
      {{"--level", "Square", "--seats", "3", "--names", "a,b,"},
       1,
       "error: ESimError: Player 3 has no name"},
      // A level of two has no start for a third player.
      {{"--level", "Duel", "--seats", "3", "--names", "a,b,c"},
       1,
       "error: ESimError: Level \"Duel\" cannot start: 3 seats with 2 start positions"},
  };
  for (const TSeatsErrorCase& c : cases) {
    std::vector<std::string> args = {"sim", "--data", d, "--frames", "1"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TToolRun run = Run(args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Err;
    EXPECT_EQ(run.Err.rfind(c.Err, 0), 0u) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

}  // namespace
}  // namespace bb::test
