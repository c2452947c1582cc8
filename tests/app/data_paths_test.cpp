// Where the game looks for its data, the player's levels and the screenshot folder; and a
// player's own level listed on the title screen and played from the player's folder.
#include "app/data_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/form_main.h"
#include "form_test_support.h"
#include "install_test_support.h"
#include "platform/headless_backend.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using test::TScopedEnvironment;
using test::TTempDir;

void Touch(const fs::path& file, const std::string& text = "x") {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// --- The game's own data ---------------------------------------------------------------------

struct DataDirCase {
  const char* what;
  std::vector<const char*> files;  // relative to the test folder; the program is in prefix/bin
  const char* expected;            // relative to the test folder
};

TEST(DataDirTest, BesideTheProgramFirstThenTheInstalledFolderElseBesideTheProgram) {
  const DataDirCase cases[] = {
      {"build tree", {"prefix/bin/Data/gameRes.Dat"}, "prefix/bin"},
      {"letter case ignored", {"prefix/bin/DATA/GAMERES.DAT"}, "prefix/bin"},
      {"installed", {"prefix/share/bangbang/Data/gameRes.Dat"}, "prefix/share/bangbang"},
      {"both: beside wins",
       {"prefix/bin/Data/gameRes.Dat", "prefix/share/bangbang/Data/gameRes.Dat"},
       "prefix/bin"},
      {"a Data folder without the archive does not count",
       {"prefix/bin/Data/other.txt", "prefix/share/bangbang/Data/gameRes.Dat"},
       "prefix/share/bangbang"},
      {"nowhere: beside, so the error names it", {}, "prefix/bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTempDir dir;
    fs::create_directories(dir.Path() / "prefix" / "bin");
    for (const char* file : c.files) Touch(dir.Path() / file);
    EXPECT_EQ(FindDataDir(dir.Path() / "prefix" / "bin"), dir.Path() / c.expected);
  }
}

TEST(DataDirTest, AnInstalledCopyMovedElsewhereStillFindsItsData) {
  TTempDir dir;
  const fs::path moved = dir.Path() / "somewhere" / "else";
  Touch(moved / "share" / "bangbang" / "Data" / "gameRes.Dat");
  fs::create_directories(moved / "bin");
  EXPECT_EQ(FindDataDir(moved / "bin"), moved / "share" / "bangbang");
}

// --- The player's folders --------------------------------------------------------------------

class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir.Path() / "home";
    fs::create_directories(home);
    env.Set("HOME", home.string());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"})
      env.Unset(name);
  }
  void UserDirs(const std::string& text) { Touch(home / ".config" / "user-dirs.dirs", text); }

  TTempDir dir;
  fs::path home;
  TScopedEnvironment env;
};

TEST_F(UserFoldersTest, LevelsGoUnderXdgDataHomeOrTheHomesLocalShare) {
  EXPECT_EQ(UserMapDir(), home / ".local" / "share" / "bangbang" / "Map");
  env.Set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(UserMapDir(), home / ".local" / "share" / "bangbang" / "Map");
  env.Set("XDG_DATA_HOME", (dir.Path() / "data").string());
  EXPECT_EQ(UserMapDir(), dir.Path() / "data" / "bangbang" / "Map");
  EXPECT_EQ(UserDataDir(), dir.Path() / "data" / "bangbang");
}

TEST_F(UserFoldersTest, SettingsGoUnderXdgConfigHomeOrTheHomesConfig) {
  EXPECT_EQ(SettingsFile(), home / ".config" / "bangbang" / "settings.conf");
  env.Set("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(SettingsFile(), home / ".config" / "bangbang" / "settings.conf");
  env.Set("XDG_CONFIG_HOME", (dir.Path() / "config").string());
  EXPECT_EQ(SettingsFile(), dir.Path() / "config" / "bangbang" / "settings.conf");
}

struct UserDirsCase {
  const char* text;
  const char* expected;  // "~" stands for the home folder; "" for none
};

TEST(UserDirsTest, PicturesSettingIsReadAsXdgUserDirReadsIt) {
  const UserDirsCase cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "~/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "~/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "~/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "~/b"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "~"},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},   // unquoted: not the documented form
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},  // not $HOME
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},     // relative
      {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
      {"", ""},
  };
  const fs::path home = "/home/ann";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string expected = c.expected;
    if (!expected.empty() && expected[0] == '~') expected = home.string() + expected.substr(1);
    EXPECT_EQ(ParseUserDirsPictures(c.text, home), fs::path(expected));
  }
}

TEST_F(UserFoldersTest, ScreenshotsGoToThePicturesFolderElsePicturesElseTheDataFolder) {
  // Nothing set, no ~/Pictures: the game's own folder in the user's data.
  EXPECT_EQ(ScreenshotDir(), home / ".local" / "share" / "bangbang" / "screenshots");
  // The pictures folder switched off (set to home itself) counts as none.
  UserDirs("XDG_PICTURES_DIR=\"$HOME/\"\n");
  EXPECT_EQ(ScreenshotDir(), home / ".local" / "share" / "bangbang" / "screenshots");
  fs::create_directories(home / "Pictures");
  EXPECT_EQ(ScreenshotDir(), home / "Pictures");
  // A configured folder wins, even before it exists (it is made on the first screenshot).
  UserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(ScreenshotDir(), home / "Bilder");
  // XDG_CONFIG_HOME moves the settings file.
  env.Set("XDG_CONFIG_HOME", (dir.Path() / "config").string());
  Touch(dir.Path() / "config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
  EXPECT_EQ(ScreenshotDir(), fs::path("/srv/shots"));
  // The variable itself wins over the file.
  env.Set("XDG_PICTURES_DIR", (dir.Path() / "env-pics").string());
  EXPECT_EQ(ScreenshotDir(), dir.Path() / "env-pics");
}

// --- Levels in both folders ------------------------------------------------------------------

TEST(LevelFoldersTest, TheGamesOwnLevelWinsAndAUserLevelIsFoundInTheUserFolder) {
  TTempDir dir;
  Touch(dir.Path() / "data" / "MAP" / "Classic.map");
  Touch(dir.Path() / "user" / "classic.MAP");
  Touch(dir.Path() / "user" / "Zeta.map");
  const auto folders = LevelFolders(dir.Path() / "data", dir.Path() / "user");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], dir.Path() / "data" / "MAP");
  EXPECT_EQ(FindLevelFile(folders, "Classic.map"), dir.Path() / "data" / "MAP" / "Classic.map");
  EXPECT_EQ(FindLevelFile(folders, "zeta.map"), dir.Path() / "user" / "Zeta.map");
  // Missing everywhere: named in the game's own folder, where the player expects it.
  EXPECT_EQ(FindLevelFile(folders, "Gone.map"), dir.Path() / "data" / "MAP" / "Gone.map");
  EXPECT_EQ(LevelFolders(dir.Path() / "data", {}).size(), 1u);
}

// The form over the headless backend with a user level folder.
class UserLevelFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(userMaps);
    // A copy of a built level under a new name, and a broken file named like a built level:
    // the game's own must be the one listed and played.
    fs::copy_file(test::BuiltDataDir() / "Map" / "Classic.map", userMaps / "Zeta.map");
    Touch(userMaps / "CLASSIC.map", "not a level");
    fonts = TFontRenderer::CreateDefault();
    application = std::make_unique<TApplication>(backend);
    TFormOptions options;
    options.DataDir = test::BuiltDataDir();
    options.UserMapDir = userMaps;
    options.Seed = 7;
    form = std::make_unique<TFormMain>(*application, *fonts, options);
    form->FormCreate();
  }
  void Start(const std::string& level) {
    form->Edit1.Text = "Ann";
    form->Edit2.Text = "Bob";
    const auto& items = form->ComboBox1.Items;
    const auto at = std::find(items.begin(), items.end(), level);
    ASSERT_NE(at, items.end()) << level;
    form->ComboBox1.ItemIndex = int32_t(at - items.begin());
    form->DXDrawMouseUp(TMouseButton::Left, 600, 480);
  }

  TTempDir dir;
  fs::path userMaps = dir.Path() / "user" / "Map";
  THeadlessBackend backend{1000000};
  std::unique_ptr<TFontRenderer> fonts;
  std::unique_ptr<TApplication> application;
  std::unique_ptr<TFormMain> form;
};

TEST_F(UserLevelFormTest, AUserLevelIsListedOnceAmongTheGamesOwnAndPlays) {
  const auto& items = form->ComboBox1.Items;
  EXPECT_EQ(std::count(items.begin(), items.end(), "Zeta"), 1);
  EXPECT_EQ(std::count_if(
                items.begin(), items.end(),
                [](const std::string& name) { return files::EqualsIgnoreCase(name, "classic"); }),
            1);
  Start("Zeta");
  EXPECT_EQ(form->FGameState, kStatePlaying);
  EXPECT_TRUE(backend.Messages().empty());
  ASSERT_NE(form->Match(), nullptr);
  EXPECT_NE(form->Match()->Player(0), nullptr);
}

TEST_F(UserLevelFormTest, ALevelOfTheGamesOwnIsNotShadowedByTheUsersFile) {
  Start("Classic");
  EXPECT_EQ(form->FGameState, kStatePlaying);
  EXPECT_TRUE(backend.Messages().empty());
}

}  // namespace
}  // namespace bb
