// The golden runs: matches recorded once that must play out exactly the same ever after, from
// their input scripts and from their replays.
#include <algorithm>
#include <sstream>

#include "tool_fixture.h"

namespace bb::test {
namespace {

const fs::path kGoldenDir = fs::path(BB_SOURCE_DIR) / "tests" / "golden";

std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenDir))
    if (entry.path().extension() == ".args") names.push_back(entry.path().stem().string());
  // Directory iteration has no set order, so sorting keeps the order of the test cases stable.
  std::sort(names.begin(), names.end());
  return names;
}

// Splits at any whitespace and knows no quoting, so an argument in an .args file cannot contain a
// space.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The first line where two outputs part, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string x, y;
  for (int line = 1;; ++line) {
    // Both lines are read before either result is tested, which keeps the two streams in step.
    const bool moreA = bool(std::getline(a, x)), moreB = bool(std::getline(b, y));
    if (!moreA && !moreB) return "";
    if (x != y || moreA != moreB)
      return "line " + std::to_string(line) + "\nexpected: " + x.substr(0, 400) +
             "\nactual:   " + y.substr(0, 400);
  }
}

// ToolTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class GoldenRuns : public ToolTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenRuns, PlayOutAsRecordedFromScriptAndReplay) {
  const std::string name = GetParam();
  const std::string expected = ReadText(kGoldenDir / (name + ".states"));
  // An empty expectation would match a run that prints nothing.
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> args = Words(ReadText(kGoldenDir / (name + ".args")));

  std::vector<std::string> sim = {"sim"};
  sim.insert(sim.end(), args.begin(), args.end());
  sim.push_back("--input");
  sim.push_back((kGoldenDir / (name + ".input")).string());
  const TToolRun fromScript = Run(sim);
  ASSERT_EQ(fromScript.Exit, 0) << fromScript.Err;
  EXPECT_EQ(FirstDifference(expected, fromScript.Out), "") << name << " from its input script";

  std::vector<std::string> replay = {"replay", (kGoldenDir / (name + ".replay")).string(),
                                     "--state-every", "20"};
  // The replay command gets no other word from .args, but it must stop at the same point as the
  // script run or the outputs differ in length.
  if (std::find(args.begin(), args.end(), "--until-result") != args.end())
    replay.push_back("--until-result");
  const TToolRun fromReplay = Run(replay);
  ASSERT_EQ(fromReplay.Exit, 0) << fromReplay.Err;
  EXPECT_EQ(FirstDifference(expected, fromReplay.Out), "") << name << " from its replay";
}

// Rolled back eight ticks and played again every tick, each golden run must find no checksum that
// differs and print the same state lines: nothing of the match escapes its snapshot.
TEST_P(GoldenRuns, PassTheSyncTest) {
  const std::string name = GetParam();
  std::vector<std::string> sim = {"sim"};
  for (const std::string& word : Words(ReadText(kGoldenDir / (name + ".args"))))
    sim.push_back(word);
  sim.insert(sim.end(), {"--input", (kGoldenDir / (name + ".input")).string(), "--synctest", "8"});
  const TToolRun run = Run(sim);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(FirstDifference(ReadText(kGoldenDir / (name + ".states")), run.Out), "") << name;
}

// Matches under the extended rules, played to the result under the sync test. The first once
// desynced at a block of sudden death dropping after both players were down: the last hit test's
// sprite, freed, was taken for the new block given its address.
TEST_F(ToolTest, RuleMatchesPassTheSyncTest) {
  struct TCase {
    const char* Seed;
    const char* Rules;
  };
  for (const TCase& c : {TCase{"3", "time=8,sudden_death=on,hp_cap=2"},
                         TCase{"1", "time=8,sudden_death=on"}, TCase{"5", "time=8,hp_cap=2"}}) {
    const TToolRun run = Run({"sim", "--level", "Cross", "--names", "a,b", "--seed", c.Seed, "--p1",
                              "random", "--p2", "random", "--until-result", "--frames", "4000",
                              "--synctest", "5", "--rules", c.Rules});
    EXPECT_EQ(run.Exit, 0) << c.Seed << " " << c.Rules << ": " << run.Err;
  }
}

TEST_F(ToolTest, SyncTestDepthOutOfRangeIsRefused) {
  for (const char* depth : {"0", "16", "x"}) {
    const TToolRun run = Run({"sim", "--level", "Classic", "--names", "a,b", "--synctest", depth});
    EXPECT_EQ(run.Exit, 2) << depth << ": " << run.Err;
    EXPECT_NE(run.Err.find("--synctest"), std::string::npos) << run.Err;
  }
}

// Frames of a golden run as the screen showed them: the play screen drawn exactly as recorded.
TEST_F(ToolTest, GoldenFramesAreDrawnAsRecorded) {
  const std::string name = "classic-seed1";
  std::vector<std::string> sim = {"sim"};
  const std::vector<std::string> args = Words(ReadText(kGoldenDir / (name + ".args")));
  sim.insert(sim.end(), args.begin(), args.end());
  sim.insert(sim.end(), {"--input", (kGoldenDir / (name + ".input")).string()});
  std::vector<fs::path> expected;
  // The dash after the name keeps out runs that merely begin alike, such as classic-seed10.
  for (const auto& entry : fs::directory_iterator(kGoldenDir / "pixels"))
    if (entry.path().stem().string().starts_with(name + "-")) expected.push_back(entry.path());
  ASSERT_FALSE(expected.empty());
  for (const fs::path& png : expected) {
    // The name has 13 characters, so a stem of classic-seed1-120 gives frame 120.
    const std::string frame = png.stem().string().substr(name.size() + 1);
    // Every frame adds its own option, so a single run draws them all, each under the file name it
    // is compared with.
    sim.insert(sim.end(), {"--screenshot", frame + ":" + (dir / png.filename()).string()});
  }
  const TToolRun run = Run(sim);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  for (const fs::path& png : expected) {
    const TPngPixels want = ReadPngPixels(png), got = ReadPngPixels(dir / png.filename());
    // Equal pixel data could still be laid out in another shape, so the width is compared too.
    EXPECT_EQ(got.Width, want.Width);
    EXPECT_TRUE(got.Pixels == want.Pixels) << png.filename() << " is drawn differently";
  }
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenRuns, ::testing::ValuesIn(GoldenNames()),
                         [](const auto& test) {
                           std::string id = test.param;
                           // GoogleTest allows only letters, digits and underscores here:
                           // classic-seed1 becomes classic_seed1.
                           std::replace(id.begin(), id.end(), '-', '_');
                           return id;
                         });

}  // namespace
}  // namespace bb::test
