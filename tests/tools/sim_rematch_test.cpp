// sim: a scripted Space on the result screen starts the next match on the same level with the
// same names; the frames go on counting, every state line's score is the tally of the run, and
// a recorded run with a rematch replays with the same states.
#include <algorithm>

#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

class SimRematchTest : public SimTest {
 protected:
  void SetUp() override { data = MakeData({{"Duel", kDuelLevel}}); }

  std::vector<std::string> Sim(std::vector<std::string> more) {
    std::vector<std::string> args = {"sim",  "--data",  data.string(), "--level",
                                     "Duel", "--names", "Ann,Bob"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fs::path data;
};

TEST_F(SimRematchTest, SpaceOnTheResultScreenPlaysTheNextMatchAndTheScoreKeepsTheTally) {
  // Player one bombs its own cell until it is beaten; a Space during play does nothing.
  const std::string firstMatch = "0 down A\n3 down Space\n4 up Space\n";
  const fs::path bomber = WriteText(dir / "bomber.txt", firstMatch);
  const auto alone = States(Sim({"--input", bomber.string()}));
  ASSERT_EQ(alone.back()["state"], 2);
  const int result = alone.back()["frame"];
  EXPECT_EQ(alone.back()["score"], json::array({0, 1}));

  // A few frames on the result screen, then Space: in the next match player two bombs itself.
  const int space = result + 5;
  const fs::path script = WriteText(
      dir / "rematch.txt", firstMatch + std::to_string(space) + " up A\n" + std::to_string(space) +
                               " down Space\n" + std::to_string(space + 1) + " up Space\n" +
                               std::to_string(space + 1) + " down Slash\n");
  const fs::path replay = dir / "rematch.replay";
  const int frames = space + 2 * result + 100;
  const TToolRun run = Run(Sim({"--input", script.string(), "--frames", std::to_string(frames),
                                "--state-every", "1", "--record", replay.string()}));
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const auto states = ParseLines(run.Out);
  ASSERT_EQ(states.size(), size_t(frames));
  for (size_t i = 0; i < states.size(); ++i) ASSERT_EQ(states[i]["frame"], int(i));

  for (int frame = 0; frame < space; ++frame) {
    EXPECT_EQ(states[size_t(frame)]["state"], frame < result ? 1 : 2) << frame;
    EXPECT_EQ(states[size_t(frame)]["score"], json::array({0, frame < result ? 0 : 1})) << frame;
  }
  // The next match starts where the first did, in the frame after the last result frame.
  const json& restart = states[size_t(space)];
  EXPECT_EQ(restart["state"], 1);
  EXPECT_EQ(restart["tick"], states[size_t(space - 1)]["tick"].get<uint32_t>() + 16);
  EXPECT_EQ(restart["score"], json::array({0, 1}));
  EXPECT_EQ(restart["players"][0]["hitPoints"], 10);
  EXPECT_EQ(restart["players"][0]["x"], 20.0);
  EXPECT_EQ(restart["players"][1]["x"], 140.0);
  EXPECT_EQ(restart["bombs"], json::array());

  const auto second = std::find_if(states.begin() + space, states.end(),
                                   [](const json& state) { return state["state"] == 2; });
  ASSERT_NE(second, states.end());
  EXPECT_EQ((*second)["players"][0]["defeated"], false);
  EXPECT_EQ((*second)["players"][1]["defeated"], true);
  EXPECT_EQ((*second)["score"], json::array({1, 1}));
  EXPECT_EQ((*(second - 1))["score"], json::array({0, 1}));
  EXPECT_EQ(states.back()["state"], 2);
  EXPECT_EQ(states.back()["score"], json::array({1, 1}));

  // The replay keeps the Space of the result screen (not the one during play) and plays both
  // matches again.
  const std::string all = ReadText(replay), text = all.substr(all.find("\nframes\n"));
  EXPECT_EQ(text.find("key:Space"), text.rfind("key:Space"));
  EXPECT_NE(text.find("key:Space"), std::string::npos);
  const TToolRun replayed =
      Run({"replay", replay.string(), "--data", data.string(), "--state-every", "1"});
  ASSERT_EQ(replayed.Exit, 0) << replayed.Err;
  EXPECT_EQ(replayed.Out, run.Out);
}

}  // namespace
}  // namespace bb::test
