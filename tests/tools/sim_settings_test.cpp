// sim --settings: the players' keys come from a settings file, which the run only reads; a
// damaged entry keeps its default with one warning, a missing file is an error.
#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

class SimSettingsTest : public SimTest {
 protected:
  void SetUp() override {
    data = MakeData({{"Duel", kDuelLevel}});
    // W and Space: nobody's keys by default.
    script = WriteText(dir / "keys.txt", "0 down W\n0 down Space\n5 up W\n");
  }

  TToolRun Sim(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"sim",           "--data",   data.string(), "--level",
                                     "Duel",          "--names",  "Ann,Bob",     "--input",
                                     script.string(), "--frames", "30"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  fs::path data, script;
};

struct TBindingCase {
  const char* name;
  std::string settings;  // the file's text; empty: no --settings
  double x;              // player one at the end: 30 when it walked five frames
  bool bomb;             // player two laid a bomb
  const char* warning;   // the start of stderr, empty: nothing
};

TEST_F(SimSettingsTest, TheFilesBindingsDriveThePlayersAndTheFileStaysAsItWas) {
  const TBindingCase cases[] = {
      {"defaults", "", 20.0, false, ""},
      {"remapped", "keys.player1.right = W\nkeys.player2.bomb = Space\n", 30.0, true, ""},
      // The entry that cannot be read keeps its default; the next one still counts.
      {"damaged", "keys.player1.right = Banana\nkeys.player2.bomb = Space\n", 20.0, true,
       "warning: Settings file"},
  };
  for (const TBindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> more;
    const fs::path file = dir / (std::string(c.name) + ".conf");
    if (!c.settings.empty()) {
      WriteText(file, c.settings);
      more = {"--settings", file.string()};
    }
    const TToolRun run = Sim(more);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err.rfind(c.warning, 0), 0u) << run.Err;
    EXPECT_EQ(run.Err.empty(), std::string(c.warning).empty()) << run.Err;
    const json state = ParseLines(run.Out).back();
    EXPECT_EQ(state["players"][0]["x"], c.x);
    EXPECT_EQ(state["bombs"].size(), c.bomb ? 1u : 0u);
    if (c.settings.empty()) continue;
    EXPECT_EQ(ReadText(file), c.settings);
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));
  }
}

// A bound key takes the place of the default one: G no longer walks.
TEST_F(SimSettingsTest, TheDefaultKeyOfARemappedActionIsNobodys) {
  script = WriteText(dir / "g.txt", "0 down G\n5 up G\n");
  WriteText(dir / "w.conf", "keys.player1.right = W\n");
  const TToolRun remapped = Sim({"--settings", (dir / "w.conf").string()});
  ASSERT_EQ(remapped.Exit, 0) << remapped.Err;
  EXPECT_EQ(ParseLines(remapped.Out).back()["players"][0]["x"], 20.0);
  const TToolRun defaults = Sim({});
  ASSERT_EQ(defaults.Exit, 0) << defaults.Err;
  EXPECT_EQ(ParseLines(defaults.Out).back()["players"][0]["x"], 30.0);
}

TEST_F(SimSettingsTest, AMissingFileIsAnErrorAndGivenTwiceAUsageError) {
  const TToolRun missing = Sim({"--settings", (dir / "nowhere.conf").string()});
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(missing.Err.rfind("error: EFOpenError: ", 0), 0u) << missing.Err;
  EXPECT_EQ(missing.Out, "");
  EXPECT_FALSE(fs::exists(dir / "nowhere.conf"));
  WriteText(dir / "a.conf", "");
  const TToolRun twice =
      Sim({"--settings", (dir / "a.conf").string(), "--settings", (dir / "a.conf").string()});
  EXPECT_EQ(twice.Exit, 2);
}

}  // namespace
}  // namespace bb::test
