// sim --rolls: scripted results of the drop roll and the kind roll decide what a broken crate
// leaves; a result outside the roll's range is an ERangeError.
#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

struct TRollCase {
  const char* rolls;
  int kind;  // 0: nothing left behind
};

class SimRollsTest : public SimTest {
 protected:
  void SetUp() override {
    data = MakeData({{"Crate", kCrateLevel}});
    // One bomb on player one's cell (laid once the pause after the start is over, frame 13); it
    // explodes in frame 264 and its right arm breaks the crate in cell (1, 0).
    script = WriteText(dir / "one-bomb.txt", "0 down A\n20 up A\n");
  }

  TToolRun Sim(const std::string& rolls) {
    return Run({"sim", "--data", data.string(), "--level", "Crate", "--names", "Ann,Bob", "--input",
                script.string(), "--frames", "280", "--rolls", rolls});
  }

  fs::path data, script;
};

TEST_F(SimRollsTest, TheScriptedRollsChooseWhatTheCrateLeaves) {
  const TRollCase cases[] = {
      {"2,3", 3},   {"2,2", 2},
      {"2,1", 1},   {"2,0", 1},  // an even drop roll drops; kind 0 counts as 1
      {"998,3", 3}, {"0", 0},
      {"1", 0},     {"997", 0},  // 0 counts as 1: odd, like every odd roll
  };
  for (const TRollCase& c : cases) {
    SCOPED_TRACE(c.rolls);
    const TToolRun run = Sim(c.rolls);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const json last = json::parse(run.Out);
    EXPECT_EQ(last["grid"][1][0], 0);  // the crate is gone
    EXPECT_EQ(last["players"][0]["hitPoints"], 9);
    if (c.kind == 0) {
      EXPECT_TRUE(last["powerups"].empty()) << last["powerups"];
    } else {
      ASSERT_EQ(last["powerups"].size(), 1u);
      const json& powerup = last["powerups"][0];
      EXPECT_EQ(powerup["col"], 1);
      EXPECT_EQ(powerup["row"], 0);
      EXPECT_EQ(powerup["kind"], c.kind);
      // Where the crate's picture stood: 48 pixels tall on its cell's bottom edge.
      EXPECT_EQ(powerup["x"], 60.0);
      EXPECT_EQ(powerup["y"], 32.0);
    }
  }
}

TEST_F(SimRollsTest, ARollOutsideItsRangeIsARangeError) {
  const std::pair<const char*, const char*> cases[] = {
      {"999", "error: ERangeError: Scripted random result 999 is outside 0..998"},
      {"-1", "error: ERangeError: Scripted random result -1 is outside 0..998"},
      {"2,4", "error: ERangeError: Scripted random result 4 is outside 0..3"},
  };
  for (const auto& [rolls, err] : cases) {
    const TToolRun run = Sim(rolls);
    EXPECT_EQ(run.Exit, 1) << rolls;
    EXPECT_EQ(run.Err, std::string(err) + "\n");
    EXPECT_EQ(run.Out, "");
  }
}

}  // namespace
}  // namespace bb::test
