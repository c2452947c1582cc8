// bangbang-tool sim: the state lines and their fields, what a script's events do and when, the
// frame time, how a run ends (frames, result, a scripted Return or Escape), and the errors.
#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

// The keys of an object in the order printed.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  // ordered_json keeps the keys in the order they were parsed. Plain json sorts them by name, so
  // it could not show the printed order.
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Runs matches on the small Duel level in a data folder of its own. Sim() puts the level and names
// first and appends the options under test, so a test can vary one thing at a time.
class SimRunTest : public SimTest {
 protected:
  void SetUp() override { data = MakeData({{"Duel", kDuelLevel}}); }

  std::vector<std::string> Sim(const std::string& level, std::vector<std::string> more) {
    std::vector<std::string> args = {"sim", "--data",  data.string(), "--level",
                                     level, "--names", "Ann,Bob"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fs::path data;
};

TEST_F(SimRunTest, AScriptedMatchGivesTheSameStatesEveryTime) {
  const fs::path script =
      WriteText(dir / "busy.txt",
                "0 down A\n0 down Slash\n0 down G\n0 down Left\n"
                "40 up G\n40 down F\n90 up Left\n90 down Up\n300 up F\n300 down D\n");
  // The shipped levels are in the build tree's own data folder.
  const std::vector<std::string> shipped = {
      "sim",     "--data",        BB_BINARY_DIR, "--level",       "Classic",
      "--names", "Ann,Bob",       "--input",     script.string(), "--frames",
      "700",     "--state-every", "7",           "--seed",        "42"};
  // Two separate processes with equal arguments: nothing held in memory can carry over from the
  // first to the second.
  const TToolRun first = Run(shipped), second = Run(shipped);
  ASSERT_EQ(first.Exit, 0) << first.Err;
  EXPECT_EQ(first.Out, second.Out);
  const auto states = ParseLines(first.Out);
  ASSERT_EQ(states.size(), 101u);  // frames 0, 7, ... 693 and the last, 699
  bool bombs = false, fire = false, boxesBroken = false;
  // The first printed state is frame 0, so its grid serves as the level before any crate is
  // broken.
  const json startGrid = states.front()["grid"];
  // The flags collect over all states, because bombs, fire and a changed grid need not show up in
  // the same one.
  for (const json& state : states) {
    bombs = bombs || !state["bombs"].empty();
    fire = fire || !state["fire"].empty();
    boxesBroken = boxesBroken || state["grid"] != startGrid;
  }
  // Two runs in which nothing happened would also be equal, so the comparison counts only if the
  // match was a busy one.
  EXPECT_TRUE(bombs && fire && boxesBroken);
}

TEST_F(SimRunTest, StateLinesEveryKFramesAndTheLastWithEveryField) {
  const auto states = States(Sim("Duel", {"--frames", "35", "--state-every", "10"}));
  ASSERT_EQ(states.size(), 5u);
  // Multiples of 10 below 35, and then the last frame, 34, which is printed although it is not a
  // multiple.
  const int frames[] = {0, 10, 20, 30, 34};
  for (size_t i = 0; i < states.size(); ++i) EXPECT_EQ(states[i]["frame"], frames[i]);
  const json& last = states.back();
  // A run of one frame prints a single line, so its whole output parses as one JSON object with
  // the key order kept.
  const TToolRun raw = Run(Sim("Duel", {"--frames", "1"}));
  const auto printed = nlohmann::ordered_json::parse(raw.Out);
  EXPECT_EQ(Keys(printed),
            (std::vector<std::string>{"frame", "state", "tick", "players", "bombs", "fire",
                                      "powerups", "grid", "sounds", "score"}));
  EXPECT_EQ(last["state"], 1);
  ASSERT_EQ(last["players"].size(), 2u);
  EXPECT_EQ(Keys(printed["players"][0]),
            (std::vector<std::string>{"x", "y", "hitPoints", "defeated", "power", "bombs", "speed",
                                      "direction", "bombCount", "maxBombs", "figurePattern"}));
  EXPECT_EQ(last["players"][0]["x"], 20.0);
  EXPECT_EQ(last["players"][0]["y"], 40.0);
  EXPECT_EQ(last["players"][1]["x"], 140.0);
  EXPECT_EQ(last["players"][0]["hitPoints"], 10);
  EXPECT_EQ(last["players"][0]["maxBombs"], 1);
  ASSERT_EQ(last["grid"].size(), 15u);
  // The grid is a list of 15 columns with 13 rows each, indexed column first. Duel has nothing
  // standing in it, so every cell is 0.
  for (const json& column : last["grid"]) EXPECT_EQ(column, json(std::vector<int>(13, 0)));

  // Without --state-every only the last state is printed.
  const auto only = States(Sim("Duel", {"--frames", "35"}));
  ASSERT_EQ(only.size(), 1u);
  // Printing states along the way must not change the match: the last state is the same with and
  // without --state-every.
  EXPECT_EQ(only[0], last);
  // No frame at all: the state the match starts with.
  const auto none = States(Sim("Duel", {"--frames", "0"}));
  ASSERT_EQ(none.size(), 1u);
  // Frames count from 0, so -1 means none has been played. The clock has not stepped either, which
  // makes this tick the default clock start.
  EXPECT_EQ(none[0]["frame"], -1);
  EXPECT_EQ(none[0]["tick"], 1000000);
}

// One frame time and the movement it must give. The step does not grow in proportion to the time:
// 33 ms moves the player exactly twice as far as 16 ms, 4 pixels against 2.
struct TWalkCase {
  const char* lagMs;
  double step;      // pixels a frame: speed 2000 x lag count / 1000
  uint32_t tickMs;  // clock step
};

TEST_F(SimRunTest, AnEventCountsFromTheSnapshotOfItsFrameAndAKeyStaysDownUntilItsUp) {
  const fs::path script =
      WriteText(dir / "walk.txt", "# right for ten frames\n0 down G\n10 up G\n");
  for (const TWalkCase& c :
       {TWalkCase{"16", 2.0, 16}, TWalkCase{"33", 4.0, 33}, TWalkCase{"64", 8.0, 64}}) {
    SCOPED_TRACE(c.lagMs);
    const auto states =
        States(Sim("Duel", {"--input", script.string(), "--frames", "12", "--state-every", "1",
                            "--lag-ms", c.lagMs, "--clock-start", "5000"}));
    ASSERT_EQ(states.size(), 12u);
    for (int frame = 0; frame < 12; ++frame) {
      const json& player = states[size_t(frame)]["players"][0];
      // The key is down for frames 0 to 9, which makes ten steps. At 2 pixels a step x is 22 after
      // frame 0 and 40 after frame 9, and it stays 40 in frames 10 and 11, where the key is up.
      EXPECT_EQ(player["x"], 20.0 + c.step * std::min(frame + 1, 10)) << frame;
      // The direction stays 4 in the last two frames as well: a player who stops keeps facing the
      // way it walked.
      EXPECT_EQ(player["direction"], 4);
      // The clock steps before a frame's state is taken, so with 16 ms frame 0 already shows 5016.
      EXPECT_EQ(states[size_t(frame)]["tick"], 5000 + c.tickMs * uint32_t(frame + 1));
    }
  }
}

TEST_F(SimRunTest, TheRunEndsAtTheResultOrWhereAScriptedKeyEndsTheProgram) {
  // Player one bombs its own cell until it is beaten; the run stops on the result screen.
  const fs::path bomber = WriteText(dir / "bomber.txt", "0 down A\n");
  // A is never released, so the player goes on laying bombs without further events.
  const auto result = States(Sim("Duel", {"--input", bomber.string(), "--until-result"}));
  ASSERT_EQ(result.size(), 1u);
  const json& end = result.back();
  EXPECT_EQ(end["state"], 2);
  EXPECT_EQ(end["players"][0]["defeated"], true);
  EXPECT_EQ(end["players"][0]["hitPoints"], 0);
  EXPECT_EQ(end["players"][1]["defeated"], false);
  // The result's frame is taken from this run instead of being written down, so the script below
  // keeps its place if the timing of bombs changes.
  const int resultFrame = end["frame"];
  // Without --frames, --until-result is the default.
  EXPECT_EQ(States(Sim("Duel", {"--input", bomber.string()})).back(), end);

  // Return on the result screen ends the program: the frame it is scripted for does not run.
  const fs::path leave = WriteText(
      dir / "leave.txt", "0 down A\n" + std::to_string(resultFrame + 5) + " down Return\n");
  // The frame limit lies well past the scripted Return. Without the key the run would go on to
  // resultFrame + 49, so the last frame shows which of the two ended it.
  const auto left = States(
      Sim("Duel", {"--input", leave.string(), "--frames", std::to_string(resultFrame + 50)}));
  // Return is scripted for resultFrame + 5, and the frame before it is the last one played.
  EXPECT_EQ(left.back()["frame"], resultFrame + 4);
  EXPECT_EQ(left.back()["state"], 2);

  // Escape ends it at any time; Return during play does not.
  const fs::path escape =
      WriteText(dir / "escape.txt", "3 down Return\n4 up Return\n7 down Escape\n");
  const auto escaped =
      States(Sim("Duel", {"--input", escape.string(), "--frames", "100", "--state-every", "1"}));
  // Escape in frame 7 leaves frames 0 to 6, seven states. The Return in frame 3 fell in the middle
  // of play and cost none of them.
  ASSERT_EQ(escaped.size(), 7u);
  EXPECT_EQ(escaped.back()["frame"], 6);
  EXPECT_EQ(escaped.back()["state"], 1);
}

TEST_F(SimRunTest, UntilResultWithFramesStopsThereWithoutAnError) {
  const TToolRun capped = Run(Sim("Duel", {"--until-result", "--frames", "50"}));
  EXPECT_EQ(capped.Exit, 0) << capped.Err;
  // Frame 49 is the last of the 50 allowed. Stopping at the limit without a result still counts as
  // success.
  EXPECT_EQ(ParseLines(capped.Out).back()["frame"], 49);
}

struct TErrorCase {
  std::vector<std::string> args;  // after the level and names
  // 1 when the arguments were fine but the run failed, 2 when the command line itself was wrong.
  int exit;
  std::string err;  // the start of stderr's first line
};

TEST_F(SimRunTest, MistakesGiveAClearErrorAndNoStates) {
  WriteText(dir / "bad.txt", "0 down G\n\n5 down Foo\n");
  const std::string bad = (dir / "bad.txt").string();
  // Each case adds its arguments to an otherwise valid command. The clock start 4294967296 is
  // 2^32, the first value that no longer fits in 32 bits, and the last case plays frames 0 to 4
  // but wants a picture of frame 9.
  const TErrorCase cases[] = {
      {{"--input", bad}, 1, "error: EScriptError: " + bad + ":3: unknown key \"Foo\""},
      {{"--input", (dir / "missing.txt").string()}, 1, "error: EFOpenError: Cannot open file"},
      {{"--frames", "-1"}, 2, "bangbang-tool sim: --frames must be a whole number from 0"},
      {{"--frames", "ten"}, 2, "bangbang-tool sim: --frames must be a whole number"},
      {{"--state-every", "0"}, 2, "bangbang-tool sim: --state-every must be a whole number from 1"},
      {{"--lag-ms", "0"}, 2, "bangbang-tool sim: --lag-ms must be a whole number from 1"},
      {{"--clock-start", "4294967296"},
       2,
       "bangbang-tool sim: --clock-start must be a whole number"},
      {{"--seed", "-3"}, 2, "bangbang-tool sim: --seed must be a whole number"},
      {{"--rolls", "1,x"}, 2, "bangbang-tool sim: every roll of --rolls must be a whole number"},
      {{"--screenshot", "12"}, 2, "bangbang-tool sim: --screenshot takes FRAME:OUT.png"},
      {{"--screenshot", "x:a.png"}, 2, "bangbang-tool sim: the frame of --screenshot must be"},
      {{"--frames", "5", "--frames", "6"},
       2,
       "bangbang-tool sim: --frames is given more than once"},
      {{"--frames"}, 2, "bangbang-tool sim: option --frames needs a value"},
      {{"--colour", "red"}, 2, "bangbang-tool sim: unknown option --colour"},
      {{"--frames", "5", "--screenshot", "9:" + (dir / "late.png").string()},
       1,
       "error: ESimError: Frame 9 was never played (the run ended after frame 4)"},
  };
  for (const TErrorCase& c : cases) {
    std::vector<std::string> args = Sim("Duel", c.args);
    const TToolRun run = Run(args);
    EXPECT_EQ(run.Exit, c.exit) << c.err;
    // Only the start is compared, which leaves the rest of the message, such as the usage text,
    // free to change.
    EXPECT_EQ(run.Err.rfind(c.err, 0), 0u) << run.Err;
    // This holds for the late screenshot too, where five frames have been played by the time the
    // error is known: the states may be printed only once the run has succeeded.
    EXPECT_EQ(run.Out, "");
  }

  // These cases change the level, the names or the data folder, which Sim() fixes, so they spell
  // out the whole command. All are well-formed commands that fail with exit code 1.
  const std::pair<std::vector<std::string>, const char*> setups[] = {
      {{"sim", "--data", data.string(), "--level", "Nowhere", "--names", "Ann,Bob"},
       "error: ESimError: Level \"Nowhere\" is not in "},
      {{"sim", "--data", data.string(), "--level", "Duel", "--names", ",Bob"},
       "error: ESimError: 请输入《玩家一》的姓名"},
      {{"sim", "--data", (dir / "nothing").string(), "--level", "Duel", "--names", "Ann,Bob"},
       "error: EFOpenError: Cannot open file"},
  };
  for (const auto& [args, err] : setups) {
    const TToolRun run = Run(args);
    EXPECT_EQ(run.Exit, 1) << err;
    EXPECT_EQ(run.Err.rfind(err, 0), 0u) << run.Err;
  }
  // A missing option or a wrong number of names is a usage error. An empty name, as in \",Bob\"
  // above, still makes two names and therefore fails later, with code 1.
  const std::vector<std::string> usage[] = {
      {"sim", "--data", data.string(), "--names", "Ann,Bob"},
      {"sim", "--data", data.string(), "--level", "Duel"},
      {"sim", "--data", data.string(), "--level", "Duel", "--names", "Ann"},
      {"sim", "--data", data.string(), "--level", "Duel", "--names", "A,B,C"},
  };
  for (const auto& args : usage) EXPECT_EQ(Run(args).Exit, 2) << args.back();
}

}  // namespace
}  // namespace bb::test
