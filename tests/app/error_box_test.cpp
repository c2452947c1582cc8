// The game's own error box in the player's language: each kind of error the player can meet
// there is worded by the texts table in a catalogue's language, and shown in its own words with
// the original texts, exactly as the original shows it.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "app/error_texts.h"
#include "form_test_support.h"
#include "platform/errors.h"
#include "resources/errors.h"
#include "texts/translation.h"

namespace bb {
namespace {

class ErrorBoxTest : public ::testing::Test {
 protected:
  void TearDown() override { UseLanguage("", {}); }
};

TEST_F(ErrorBoxTest, EachErrorThePlayerCanMeetIsToldInTheLanguageShown) {
  const EFOpenError missing(
      "Cannot open file \"/games/Data/gameRes.Dat\". No such file or directory");
  const EPictureCollectionError picture("Image 'title' not found");
  const EReadError read("Stream read error");
  const EDecompressionError inflate("Error");
  const EInvalidGraphic dib("DIB is invalid");
  const EFontError font("No font with Chinese characters found (install fonts-wqy-zenhei)");
  const EDisplayError display("No display: SDL: no video device");
  const std::bad_alloc memory;
  const ERangeError other("Pattern 9 is not one of the 4");
  const struct {
    const std::exception& error;
    const char* original;  // the C locale: the error's own words
    const char* english;
    const char* chinese;
  } cases[] = {
      {missing, missing.what(), "Cannot open the file \"/games/Data/gameRes.Dat\".",
       "无法打开文件“/games/Data/gameRes.Dat”。"},
      {picture, "Image 'title' not found", "The game's data has no picture \"title\".",
       "游戏数据中没有图片“title”。"},
      {read, "Stream read error", "The game's data is damaged.", "游戏数据已损坏。"},
      {inflate, "Error", "The game's data is damaged.", "游戏数据已损坏。"},
      {dib, "DIB is invalid", "The game's data is damaged.", "游戏数据已损坏。"},
      {font, font.what(),
       "No usable font with Chinese characters was found (install fonts-wqy-zenhei).",
       "找不到能用的中文字体（请安装 fonts-wqy-zenhei）。"},
      {display, display.what(), "The game cannot open its picture on this display.",
       "无法打开游戏的画面。"},
      {memory, "Out of memory", "Out of memory.", "内存不足。"},
      // Not one the player meets in the game's box: its own words in every language.
      {other, other.what(), other.what(), other.what()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.original);
    UseLanguage("", {});
    EXPECT_EQ(ErrorBoxMessage(c.error), c.original);
    UseLanguage("en", test::BuiltDataDir() / "locale");
    EXPECT_EQ(ErrorBoxMessage(c.error), c.english);
    UseLanguage("zh_CN", test::BuiltDataDir() / "locale");
    EXPECT_EQ(ErrorBoxMessage(c.error), c.chinese);
  }
}

}  // namespace
}  // namespace bb
