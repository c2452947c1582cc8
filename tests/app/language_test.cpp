// The language setting in the running game: a catalogue named by the settings is shown from the
// start with the window's caption, a choice on the options screen takes effect at once (the
// art's words too), and "auto" in a run that does not follow the locale is the game's own
// Chinese.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/options_screen.h"
#include "form_test_support.h"
#include "platform/keys.h"
#include "resources/language_pictures.h"
#include "resources/load_resources.h"
#include "resources/packed_file.h"
#include "texts/texts.h"
#include "texts/translation.h"

namespace bb {
namespace {

using test::BuiltDataDir;

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLocaleDir(BuiltDataDir() / "locale", TLocaleUse::SettingsOnly); }
  void TearDown() override {
    UseLanguage("", {});
    SetLocaleDir({});
  }
  static void Key(THeadlessGame& game, uint16_t key) {
    game.Backend().PushKeyDown(key);
    game.Backend().PushKeyUp(key);
    game.HandlePendingEvents();
  }
};

TEST_F(LanguageTest, TheSettingsLanguageIsShownFromTheStartWithTheCaption) {
  const struct {
    const char* setting;
    const char* caption;
    const char* ok;
  } cases[] = {
      {"en", "BangBang single-machine test version", "OK"},
      {"zh_CN", "砰砰屋单机测试版", "确定"},
      {"auto", "砰砰屋单机测试版", "确定"},
      // Not installed: the locale's choice, which here is the original.
      {"fr", "砰砰屋单机测试版", "确定"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    THeadlessOptions options{BuiltDataDir()};
    options.Settings.Language = c.setting;
    THeadlessGame game(options);
    game.Start();
    EXPECT_EQ(game.Backend().Caption(), c.caption);
    EXPECT_EQ(game.Application().Title, c.caption);
    EXPECT_EQ(Text(TTextId::OkButton), c.ok);
  }
}

TEST_F(LanguageTest, AChoiceOnTheOptionsScreenTakesEffectAtOnce) {
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  Key(game, kOptionsKey);
  const TOptionsMenu* menu = game.Form().OptionsMenu();
  ASSERT_NE(menu, nullptr);
  size_t row = 0;
  while (row < menu->Rows().size() && menu->Rows()[row].Kind != TMenuRowKind::Language) ++row;
  ASSERT_LT(row, menu->Rows().size());
  while (menu->Selected() != row) Key(game, vk::Down);
  // auto, en, zh_CN: one step right is English.
  Key(game, vk::Right);
  EXPECT_EQ(game.Form().Settings().Language, "en");
  EXPECT_EQ(menu->Label(row), "Language");
  EXPECT_EQ(menu->Value(row), "English");
  EXPECT_EQ(game.Backend().Caption(), "BangBang single-machine test version");
  Key(game, vk::Right);
  EXPECT_EQ(menu->Value(row), "中文");
  EXPECT_EQ(menu->Label(row), "语言");
  Key(game, vk::Right);
  EXPECT_EQ(menu->Value(row), "自动");
  EXPECT_EQ(game.Backend().Caption(), "砰砰屋单机测试版");
}

// The pictures of an archive by name, as the game reads them.
std::map<std::string, std::vector<uint32_t>> PicturesOf(const files::Path& archive) {
  TPictureCollection collection;
  LoadPackedFile(archive, [&](const files::Path&, std::span<const uint8_t> inflated) {
    collection.LoadArchive(inflated);
  });
  std::map<std::string, std::vector<uint32_t>> pictures;
  for (int32_t i = 0; i < collection.Count(); ++i)
    pictures[collection.Item(i).Name()] = collection.Item(i).Picture.Pixels;
  return pictures;
}

TEST_F(LanguageTest, TheArtsWordsFollowTheLanguageAtOnce) {
  const auto original = PicturesOf(ArchivePath(BuiltDataDir()));
  const auto english = PicturesOf(LanguageArchivePath(BuiltDataDir(), "en"));
  // Every picture with words in it is drawn again in English; Chinese keeps the originals.
  for (const char* name : {"title", "Frame", "dialog", "button"})
    EXPECT_TRUE(english.contains(name));
  EXPECT_TRUE(PicturesOf(LanguageArchivePath(BuiltDataDir(), "zh_CN")).empty());

  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  const auto shows = [&](const std::map<std::string, std::vector<uint32_t>>& pictures) {
    for (const auto& [name, pixels] : english)
      if (game.Form().Images.FindImage(name).Picture.Pixels != pictures.at(name)) return false;
    return true;
  };
  EXPECT_TRUE(shows(original));
  Key(game, kOptionsKey);
  const TOptionsMenu* menu = game.Form().OptionsMenu();
  ASSERT_NE(menu, nullptr);
  for (int row = 0; row < 40 && menu->Rows()[menu->Selected()].Kind != TMenuRowKind::Language;
       ++row)
    Key(game, vk::Down);
  ASSERT_EQ(menu->Rows()[menu->Selected()].Kind, TMenuRowKind::Language);
  // auto, en, zh_CN, auto again.
  for (const char* setting : {"en", "zh_CN", "auto"}) {
    SCOPED_TRACE(setting);
    Key(game, vk::Right);
    ASSERT_EQ(game.Form().Settings().Language, setting);
    EXPECT_TRUE(shows(std::string(setting) == "en" ? english : original));
  }
}

}  // namespace
}  // namespace bb
