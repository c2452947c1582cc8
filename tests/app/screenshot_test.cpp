// Screenshots: the PNG holds the picture exactly, names never collide, and F12 in the game
// saves the frame as shown except while a name is being typed.
#include "app/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/headless_game.h"
#include "app/notice.h"
#include "form_test_support.h"
#include "install_test_support.h"
#include "platform/color.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keys.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using test::TScopedEnvironment;
using test::TTempDir;

// 2024-03-05 06:07:08 local time.
std::time_t SomeMoment() {
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 6;
  local.tm_min = 7;
  local.tm_sec = 8;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Every channel's extremes and a gradient through all 65536 pixel values.
TSurface PatternSurface() {
  TSurface surface(256, 256);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) surface.SetPixel(x, y, uint16_t(y * 256 + x));
  return surface;
}

std::vector<fs::path> PngFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  if (!fs::is_directory(folder)) return found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ScreenshotFileTest, HoldsEveryPixelWidenedFromRgb565) {
  TTempDir dir;
  const TSurface surface = PatternSurface();
  const fs::path file = SaveScreenshot(surface, dir.Path(), SomeMoment());
  const test::TRgbImage image = test::ReadPngRgb(file);
  ASSERT_EQ(image.Width, 256);
  ASSERT_EQ(image.Height, 256);
  EXPECT_EQ(test::DifferentPixels(image, test::SurfaceRgb(surface)), 0u);
  // Spot checks against the widening rule itself: white stays white, pure red is 255, 0, 0.
  EXPECT_EQ(FromRGB565(0xFFFF), (TRGB8{255, 255, 255}));
  const size_t red = (size_t(0xF8) * 256 + 0x00) * 3;  // pixel 0xF800 at x = 0, y = 0xF8
  EXPECT_EQ(image.Rgb[red], 255);
  EXPECT_EQ(image.Rgb[red + 1], 0);
  EXPECT_EQ(image.Rgb[red + 2], 0);
}

TEST(ScreenshotFileTest, NamesCarryTheTimeAndNeverReplaceAFile) {
  TTempDir dir;
  const fs::path folder = dir.Path() / "new" / "pictures";  // made on the way
  const TSurface surface(8, 4);
  const std::time_t when = SomeMoment();
  EXPECT_EQ(ScreenshotBaseName(when), "bangbang-20240305-060708");

  const fs::path first = SaveScreenshot(surface, folder, when);
  EXPECT_EQ(first, folder / "bangbang-20240305-060708.png");
  // Someone else's file and a planted link hold the next names: both are skipped untouched.
  std::ofstream(folder / "bangbang-20240305-060708-1.png") << "keep me";
  fs::create_symlink(dir.Path() / "target", folder / "bangbang-20240305-060708-2.png");
  const fs::path next = SaveScreenshot(surface, folder, when);
  EXPECT_EQ(next, folder / "bangbang-20240305-060708-3.png");
  EXPECT_FALSE(fs::exists(dir.Path() / "target"));
  std::ifstream kept(folder / "bangbang-20240305-060708-1.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
  EXPECT_EQ(test::ReadPngRgb(first).Width, 8);
  EXPECT_EQ(test::ReadPngRgb(next).Height, 4);
}

TEST(ScreenshotFileTest, AFolderThatCannotBeMadeIsACreateErrorAndLeavesNothing) {
  TTempDir dir;
  std::ofstream(dir.Path() / "file") << "x";
  try {
    SaveScreenshot(TSurface(4, 4), dir.Path() / "file" / "pictures", SomeMoment());
    FAIL() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_NE(
        std::string(error.what()).find("Cannot create file \"" + (dir.Path() / "file").string()),
        std::string::npos)
        << error.what();
  }
  EXPECT_THROW(SaveScreenshot(TSurface(), dir.Path(), SomeMoment()), EWriteError);
  EXPECT_EQ(PngFiles(dir.Path()).size(), 1u);  // only "file"
}

// --- F12 in the game -------------------------------------------------------------------------

class ScreenshotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("HOME", (dir.Path() / "home").string());
    env.Set("XDG_CONFIG_HOME", (dir.Path() / "config").string());
    env.Set("XDG_DATA_HOME", (dir.Path() / "data").string());
    env.Unset("XDG_PICTURES_DIR");
    fs::create_directories(dir.Path() / "config");
    std::ofstream(dir.Path() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    game = std::make_unique<THeadlessGame>(THeadlessOptions{test::BuiltDataDir()});
    game->Start();
    game->RunFrame();
  }
  void PressF12(bool repeat = false) {
    TEvent down;
    down.Kind = TEventKind::KeyDown;
    down.Key = vk::F12;
    down.Repeat = repeat;
    game->Backend().Push(down);
    game->Backend().PushKeyUp(vk::F12);
    game->HandlePendingEvents();
  }
  // The only new screenshot holds exactly the back buffer, which is also the frame shown.
  void ExpectOneShotOfTheFrame() {
    const auto shots = PngFiles(pictures);
    ASSERT_EQ(shots.size(), 1u);
    const test::TRgbImage image = test::ReadPngRgb(shots[0]);
    EXPECT_EQ(image.Width, 800);
    EXPECT_EQ(image.Height, 600);
    EXPECT_EQ(test::DifferentPixels(image, test::SurfaceRgb(game->Form().DXDraw.Surface())), 0u);
    EXPECT_EQ(test::DifferentPixels(image, test::SurfaceRgb(game->Backend().LastPresented())), 0u);
    fs::remove(shots[0]);
  }

  TTempDir dir;
  fs::path pictures = dir.Path() / "home" / "Bilder";
  TScopedEnvironment env;
  std::unique_ptr<THeadlessGame> game;
};

TEST_F(ScreenshotKeyTest, TypingANameTakesNoScreenshotTheLevelListAndPlayDo) {
  ASSERT_EQ(game->Form().Controls.Focused(), &game->Form().Edit1);
  PressF12();
  game->Form().Edit2.SetFocus();
  PressF12();
  EXPECT_TRUE(PngFiles(pictures).empty());
  EXPECT_TRUE(game->Form().Edit2.Text.empty());  // and the box did not take the key either

  game->Form().ComboBox1.SetFocus();
  PressF12();
  ExpectOneShotOfTheFrame();

  game->StartMatch("Ann", "砰砰", game->Form().ComboBox1.Items.front());
  ASSERT_EQ(game->Form().FGameState, kStatePlaying);
  for (int i = 0; i < 30; ++i) game->RunFrame();
  PressF12();
  ExpectOneShotOfTheFrame();
  // A held key's repeats add nothing; the game goes on.
  PressF12(true);
  EXPECT_TRUE(PngFiles(pictures).empty());
  EXPECT_FALSE(game->Ended());
}

// A saved screenshot is told for a few seconds at the foot of the screen, over nothing of the
// title or the match; then the screen is as it was, the title too (which draws only on change).
TEST_F(ScreenshotKeyTest, ASavedShotIsToldAtTheFootForAFewSeconds) {
  const TSurface& screen = game->Form().DXDraw.Surface();
  const auto pixels = [&] {
    return std::vector<uint16_t>(screen.Pixels(), screen.Pixels() + 800 * 600);
  };
  game->Form().ComboBox1.SetFocus();
  game->RunFrame();
  const std::vector<uint16_t> title = pixels();
  PressF12();
  const auto shots = PngFiles(pictures);
  ASSERT_EQ(shots.size(), 1u);
  const std::string& notice = game->Form().Notice();
  EXPECT_TRUE(notice.starts_with(Text(TTextId::ScreenshotSaved, {""}))) << notice;
  EXPECT_NE(notice.find(shots[0].filename().string()), std::string::npos) << notice;
  game->RunFrame();
  size_t changed = 0, outside = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      if (screen.Pixel(x, y) == title[size_t(y) * 800 + size_t(x)]) continue;
      ++changed;
      outside += !Contains(kNoticeArea, x, y);
    }
  EXPECT_GT(changed, 1000u);
  EXPECT_EQ(outside, 0u);
  EXPECT_TRUE(game->RunUntil([&] { return game->Form().Notice().empty(); }, 400));
  game->RunFrame();
  EXPECT_TRUE(pixels() == title);
}

TEST_F(ScreenshotKeyTest, AFailedSaveIsToldInABoxAndTheGameGoesOn) {
  fs::create_directories(pictures.parent_path());
  std::ofstream(pictures) << "a file where the folder should be";
  game->Form().ComboBox1.SetFocus();
  PressF12();
  ASSERT_EQ(game->Backend().Messages().size(), 1u);
  EXPECT_EQ(game->Backend().Messages()[0].Kind, TMessageKind::Information);
  EXPECT_NE(game->Backend().Messages()[0].Text.find("无法保存截图"), std::string::npos);
  EXPECT_EQ(game->Form().Notice(), "");
  EXPECT_FALSE(game->Ended());
  EXPECT_TRUE(game->RunFrame());
}

}  // namespace
}  // namespace bb
