// bangbang-tool settings: prints every setting or one, changes one in the file the game reads,
// refuses bad values and conflicts without touching the file, and leaves a damaged file alone
// unless it changes it.
#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::ToolTest;
using test::WriteBytes;

// The test puts no file at this path, so the first run prints default values, and a later check
// shows that printing alone does not create it.
TEST_F(ToolTest, SettingsPrintsChangesAndReadsBackOneSetting) {
  const std::string file = (dir / "bangbang" / "settings.conf").string();
  auto run = Run({"settings", file});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Out.find("keys.player1.up = R\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("network.input_delay = 2\n"), std::string::npos) << run.Out;
  EXPECT_FALSE(fs::exists(file)) << "printing wrote the file";

  // Key lists are accepted in any case and with commas but stored in one form: "w, kp5" becomes "W
  // KP5" both in the file and when read back.
  run = Run({"settings", file, "keys.player1.up", "w, kp5"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(ReadText(file).find("keys.player1.up = W KP5\n"), std::string::npos);
  run = Run({"settings", file, "keys.player1.up"});
  EXPECT_EQ(run.Out, "W KP5\n");
  EXPECT_EQ(Run({"settings", file, "display.mode", "window"}).Exit, 0);
  EXPECT_EQ(Run({"settings", file, "display.mode"}).Out, "window\n");
}

// One accepted change first creates the file, so every refusal can be compared with real contents.
// Only sound.music is set, so the key and controller conflicts below arise against default
// bindings.
TEST_F(ToolTest, SettingsRefusesBadValuesAndConflictsAndLeavesTheFileAsItWas) {
  const std::string file = (dir / "settings.conf").string();
  ASSERT_EQ(Run({"settings", file, "sound.music", "30"}).Exit, 0);
  const std::string before = ReadText(file);
  struct {
    std::vector<std::string> args;
    // A fragment of the expected message, searched for in the error output; it also labels a
    // failed exit check.
    const char* error;
  } const cases[] = {
      {{"keys.player1.up", "Up"}, "already bound to keys.player2.up"},
      {{"keys.player2.bomb", "Escape"}, "the game's own keys"},
      {{"keys.player2.bomb", "Hyper"}, "key names"},
      {{"sound.music", "300"}, "0..100"},
      {{"controller.player1", "1"}, "another player already has controller 1"},
      {{"no.such.setting", "1"}, "No setting is called \"no.such.setting\""},
      {{"no.such.setting"}, "No setting is called"},
  };
  // All cases share one file, which works because a refused change must leave it identical for the
  // next case.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"settings", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = Run(args);
    EXPECT_EQ(run.Exit, 1) << c.error;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.error), std::string::npos) << run.Err;
    EXPECT_EQ(ReadText(file), before);
  }
}

TEST_F(ToolTest, SettingsWarnsOfADamagedFileAndRepairsItOnlyWhenChangingIt) {
  const fs::path file = dir / "settings.conf";
  const std::string damaged = "sound.music = 30\nsound.effects = many\n";
  WriteBytes(file, {damaged.begin(), damaged.end()});
  // The unreadable second line costs only a warning: the good first line still yields 30, and the
  // warning stays out of the printed value.
  auto run = Run({"settings", file.string(), "sound.music"});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out, "30\n");
  EXPECT_NE(run.Err.find("warning: "), std::string::npos);
  EXPECT_NE(run.Err.find("line 2: sound.effects"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadText(file), damaged);

  // A change rewrites the file, so the damaged text must survive in the .bak copy. The unreadable
  // sound.effects then reads as 100, and "on" reads back as "true".
  run = Run({"settings", file.string(), "sound.mute", "on"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(ReadText(dir / "settings.conf.bak"), damaged);
  EXPECT_EQ(Run({"settings", file.string(), "sound.effects"}).Out, "100\n");
  EXPECT_EQ(Run({"settings", file.string(), "sound.mute"}).Out, "true\n");
  // An empty error output shows that the rewritten file no longer triggers the warning.
  EXPECT_EQ(Run({"settings", file.string()}).Err, "");
}

}  // namespace
}  // namespace bb
