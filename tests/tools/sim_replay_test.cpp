// sim --record and replay: a recorded run plays back with the same states; --screenshot saves
// the frame exactly as the headless game drew it; a broken replay file is named with its line.
#include "app/simulation.h"
#include "platform/color.h"
#include "platform/keys.h"
#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

// Plays a scripted match through the sim command with --record, then runs the replay command on
// the file that leaves and compares the two outputs as text or as pixels. Before each test, SetUp
// writes the key script that Sim puts into its argument list; a test adds its own options to that
// list and passes it to Run. The replay runs get only the file and the data directory, so seed,
// names, clock, lag and rolls have to come out of the recording.
class SimReplayTest : public SimTest {
 protected:
  void SetUp() override {
    // A key stays down until its up line, so A, Slash and D are held to the end. The last change
    // is at frame 300, inside a run of 400 frames.
    script = WriteText(dir / "busy.txt",
                       "0 down A\n0 down Slash\n0 down G\n0 down Left\n"
                       "40 up G\n40 down F\n90 up Left\n90 down Up\n300 up F\n300 down D\n");
  }

  std::vector<std::string> Sim(std::vector<std::string> more) {
    std::vector<std::string> args = {
        "sim",      "--data",  BB_BINARY_DIR,   "--level", "Classic", "--names",
        "张三,Bob", "--input", script.string(), "--seed",  "7"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fs::path script;
};

TEST_F(SimReplayTest, ARecordedRunReplaysWithTheSameStates) {
  const fs::path replay = dir / "match.replay";
  // The clock starts 1296 below 2^32, close to where an unsigned 32-bit count wraps to zero. A
  // state for each frame makes line n of the output frame n, which the check of the shorter replay
  // relies on.
  const TToolRun sim =
      Run(Sim({"--frames", "400", "--state-every", "1", "--clock-start", "4294966000", "--rolls",
               "2,3,0", "--lag-ms", "20", "--record", replay.string()}));
  ASSERT_EQ(sim.Exit, 0) << sim.Err;
  const std::string text = ReadText(replay);
  // Searching backwards from position 0 can match only there, so this tests the start of the file
  // and leaves the frames after it open.
  EXPECT_EQ(text.rfind("bangbang-replay 2\nlevel Classic\nname1 张三\nname2 Bob\nseed "
                       "7\nclock-start 4294966000\n"
                       "lag-ms 20\nrolls 2,3,0\n",
                       0),
            0u)
      << text;

  const TToolRun replayed =
      Run({"replay", replay.string(), "--data", BB_BINARY_DIR, "--state-every", "1"});
  ASSERT_EQ(replayed.Exit, 0) << replayed.Err;
  EXPECT_EQ(replayed.Out, sim.Out);
  EXPECT_EQ(ParseLines(replayed.Out).size(), 400u);

  // Fewer frames, or only the last state, as with sim.
  const auto part = States({"replay", replay.string(), "--data", BB_BINARY_DIR, "--frames", "120"});
  ASSERT_EQ(part.size(), 1u);
  // Frames count from 0, so 120 frames end on frame 119.
  EXPECT_EQ(part[0], ParseLines(sim.Out)[119]);
}

TEST_F(SimReplayTest, AReplayGoesOnPastTheResultAsTheRunDid) {
  const fs::path data = MakeData({{"Duel", kDuelLevel}});
  const fs::path bomber = WriteText(dir / "bomber.txt", "0 down A\n"), replay = dir / "duel.replay";
  const std::vector<std::string> sim = {
      "sim",     "--data",        data.string(), "--level",       "Duel",
      "--names", "Ann,Bob",       "--input",     bomber.string(), "--frames",
      "3300",    "--state-every", "50",          "--record",      replay.string()};
  const TToolRun run = Run(sim);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const auto states = ParseLines(run.Out);
  ASSERT_EQ(states.back()["frame"], 3299);
  ASSERT_EQ(states.back()["state"], 2);  // the result came well before the last frame
  // The lines are frames 0, 50, … 3250 and the last, 3299, so the third from the end is frame
  // 3200.
  ASSERT_EQ(states[states.size() - 3]["state"], 2);
  const TToolRun replayed =
      Run({"replay", replay.string(), "--data", data.string(), "--state-every", "50"});
  ASSERT_EQ(replayed.Exit, 0) << replayed.Err;
  EXPECT_EQ(replayed.Out, run.Out);
  // Stopping at the result works on a replay too.
  const auto result =
      States({"replay", replay.string(), "--data", data.string(), "--until-result"});
  EXPECT_EQ(result.back()["state"], 2);
  EXPECT_LT(result.back()["frame"], 3200);
}

TEST_F(SimReplayTest, AScreenshotIsTheHeadlessRenderOfItsFrame) {
  const fs::path a = dir / "a.png", b = dir / "b.png", c = dir / "c.png", replay = dir / "r.replay";
  const TToolRun sim = Run(Sim({"--frames", "300", "--screenshot", "270:" + a.string(),
                                "--screenshot", "270:" + b.string(), "--record", replay.string()}));
  ASSERT_EQ(sim.Exit, 0) << sim.Err;
  const TToolRun replayed = Run(
      {"replay", replay.string(), "--data", BB_BINARY_DIR, "--screenshot", "270:" + c.string()});
  ASSERT_EQ(replayed.Exit, 0) << replayed.Err;

  // The same frame drawn in this process.
  TSimSetup setup;
  // These values must agree with the arguments in Sim, or the pictures differ.
  setup.Game.DataDir = BB_BINARY_DIR;
  setup.Game.Seed = 7;
  setup.Game.Pictures = true;
  setup.Level = "Classic";
  setup.Name1 = "张三";
  setup.Name2 = "Bob";
  const std::string scriptText = ReadText(script);
  TSimulation game(setup, ParseInputScript(scriptText, "busy.txt"));
  while (game.Frame() < 270) ASSERT_TRUE(game.PlayFrame());
  ASSERT_FALSE(game.State().Fire.empty());  // a frame with something going on
  const TSurface& surface = game.Picture();
  std::vector<uint32_t> expected;
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const TRGB8 rgb = FromRGB565(surface.Pixel(x, y));
      // Packed as 0xRRGGBB, row by row from the top, to compare with ReadPngPixels.
      expected.push_back((uint32_t(rgb.R) << 16) | (uint32_t(rgb.G) << 8) | rgb.B);
    }

  for (const fs::path& png : {a, b, c}) {
    const TPngPixels pixels = ReadPngPixels(png);
    EXPECT_EQ(pixels.Width, 800);
    EXPECT_EQ(pixels.Height, 600);
    // A plain truth check names the file on a mismatch instead of printing pixel values.
    EXPECT_TRUE(pixels.Pixels == expected) << png;
  }
}

TEST_F(SimReplayTest, ABrokenReplayIsNamedWithItsLine) {
  // The bad key is on the ninth line; the eight before it must be accepted, with a version 1
  // header that has no lag-ms or rolls.
  const fs::path broken =
      WriteText(dir / "broken.replay",
                "bangbang-replay 1\nlevel Classic\nname1 a\nname2 b\nseed 1\nclock-start 5\n"
                "frames\n16 1\n16 1 R Banana\n");
  const TToolRun run = Run({"replay", broken.string(), "--data", BB_BINARY_DIR});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: EReplayError: " + broken.string() + ":9: unknown key \"Banana\"\n");
  const TToolRun missing = Run({"replay", (dir / "none.replay").string(), "--data", BB_BINARY_DIR});
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(missing.Err.rfind("error: EFOpenError: ", 0), 0u);
  // Wrong usage exits with 2, a file that cannot be read with 1.
  EXPECT_EQ(Run({"replay"}).Exit, 2);
  EXPECT_EQ(Run({"replay", broken.string(), "--rolls", "1"}).Exit, 2);  // a sim-only option
}

}  // namespace
}  // namespace bb::test
