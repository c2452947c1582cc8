// Every text fits where it is drawn, in the game's own texts and in every installed catalogue,
// measured with the real fonts at 800 x 600: the screens are walked the way a player walks them
// (the title, every screen a function key opens there with each of its rows and values, the
// network roles, the play screen, its pause panel, the result), and in each frame every text
// must stay on the screen, inside the clip it is drawn under, inside the innermost box drawn
// around where it starts, and clear of every other text still in sight. Every text of the table
// must also fit a message box with the longest names it can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/net_title.h"
#include "app/screens.h"
#include "app/screenshot.h"
#include "form_test_support.h"
#include "game/match.h"
#include "platform/font_face.h"
#include "platform/keys.h"
#include "platform/utf8.h"
#include "texts/texts.h"
#include "texts/translation.h"
#include "ui/message_box.h"

namespace bb {
namespace {

using test::BuiltDataDir;

constexpr TRect kScreen{0, 0, 800, 600};

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

bool Holds(const TRect& box, int32_t x, int32_t y) {
  return x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
}

std::string Describe(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

// What one frame drew, and what of it does not fit.
class TFitWatcher final : public ICanvasWatcher {
 public:
  static constexpr int32_t kThinnestBox = 3;
  // Texts side by side keep at least this many pixels between their letters.
  static constexpr int32_t kGap = 2;

  void TextDrawn(std::string_view utf8, const TRect& ink,
                 const std::optional<TRect>& clip) override {
    if (ink.Width() > 0 && ink.Height() > 0)
      texts_.push_back({std::string(utf8), ink, clip, boxes_.size()});
  }
  void RectangleDrawn(const TRect& box, bool filled) override {
    // A rectangle a few pixels thin is a line (a rule, an underline), not a box to fit in.
    if (box.Width() > kThinnestBox && box.Height() > kThinnestBox) boxes_.push_back({box, filled});
  }

  void Clear() {
    texts_.clear();
    boxes_.clear();
  }
  size_t TextCount() const { return texts_.size(); }

  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    std::vector<const TText*> seen;
    for (const TText& text : texts_) {
      if (Hidden(text)) continue;
      const std::string name = "\"" + text.Utf8 + "\" at " + Describe(text.Ink);
      if (!Inside(text.Ink, kScreen)) faults.push_back(name + " leaves the screen");
      // Across: a box may shave a pixel off the tallest glyphs, as the original's boxes do.
      if (text.Clip && (text.Ink.Left < text.Clip->Left || text.Ink.Right > text.Clip->Right))
        faults.push_back(name + " is cut by its box " + Describe(*text.Clip));
      if (const TRect* box = BoxAround(text); box && !Inside(text.Ink, *box))
        faults.push_back(name + " overflows its box " + Describe(*box));
      for (const TText* other : seen)
        if (Overlaps(Apart(*other, text) ? Widened(other->Ink) : other->Ink, text.Ink) &&
            !(other->Utf8 == text.Utf8 && other->Ink == text.Ink))
          faults.push_back(name + " runs into \"" + other->Utf8 + "\" at " + Describe(other->Ink));
      seen.push_back(&text);
    }
    return faults;
  }

 private:
  struct TText {
    std::string Utf8;
    TRect Ink;
    std::optional<TRect> Clip;
    size_t BoxesBefore;  // the boxes drawn before it
  };
  struct TBox {
    TRect Rect;
    bool Filled;
  };

  // Two texts that must stand apart: the name boxes draw their text a character at a time.
  static bool Apart(const TText& a, const TText& b) {
    return !OneCharacter(a.Utf8) && !OneCharacter(b.Utf8);
  }
  static bool OneCharacter(const std::string& text) {
    return !text.empty() && utf8::SequenceLength(text, 0) == text.size();
  }
  static TRect Widened(const TRect& ink) {
    return {ink.Left - kGap, ink.Top, ink.Right + kGap, ink.Bottom};
  }

  // Painted over by a box drawn after it.
  bool Hidden(const TText& text) const {
    for (size_t i = text.BoxesBefore; i < boxes_.size(); ++i)
      if (boxes_[i].Filled && Overlaps(boxes_[i].Rect, text.Ink)) return true;
    return false;
  }

  // The smallest box drawn before the text that holds the text's first lit pixel.
  const TRect* BoxAround(const TText& text) const {
    const TRect* best = nullptr;
    for (size_t i = 0; i < text.BoxesBefore; ++i) {
      const TRect& box = boxes_[i].Rect;
      if (!Holds(box, text.Ink.Left, text.Ink.Top)) continue;
      if (!best || int64_t(box.Width()) * box.Height() < int64_t(best->Width()) * best->Height())
        best = &box;
    }
    return best;
  }

  std::vector<TText> texts_;
  std::vector<TBox> boxes_;
};

// The languages to measure: the game's own texts ("auto" in a run that does not follow the
// locale) and every catalogue the build made.
std::vector<std::string> Languages() {
  std::vector<std::string> languages = {std::string(kAutoLanguage)};
  for (const std::string& language : InstalledLanguages(BuiltDataDir() / "locale"))
    languages.push_back(language);
  return languages;
}

// Long names in the widest letters of each script: the longest the title takes (16 characters)
// in Latin, what its name box shows whole in Chinese.
const std::string kWideName = "WWWWWWWWWWWWWWWW";
const std::string kChineseName = "砰砰砰砰砰砰砰砰砰砰砰砰砰砰";

class TextFitTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    SetLocaleDir(BuiltDataDir() / "locale", TLocaleUse::SettingsOnly);
    // The fonts the game draws with must be there: a missing one would measure nothing.
    try {
      FindChineseFace();
    } catch (const std::exception& error) {
      FAIL() << "the Chinese font is missing, nothing can be measured: " << error.what();
    }
    ASSERT_TRUE(FindLatinFace()) << "the Latin font is missing (install fonts-dejavu-core)";
  }
  void TearDown() override {
    UseLanguage("", {});
    SetLocaleDir({});
  }

  std::unique_ptr<THeadlessGame> NewGame(const TMatchRules& rules = {}) {
    THeadlessOptions options{BuiltDataDir()};
    options.Settings.Language = GetParam();
    options.Settings.Rules = rules;
    auto game = std::make_unique<THeadlessGame>(options);
    game->Start();
    game->Form().DXDraw.Canvas().Watch(&watcher_);
    return game;
  }

  // One frame drawn and measured; what does not fit is told with where it was.
  void Measure(THeadlessGame& game, const std::string& where) {
    watcher_.Clear();
    game.RunFrame();
    for (const std::string& fault : watcher_.Faults())
      ADD_FAILURE() << "[" << GetParam() << "] " << where << ": " << fault;
    drawn_ += watcher_.TextCount();
  }

  // With BANGBANG_FIT_SHOTS set to a folder, the frame just measured is kept there as
  // <language>-<name>.png (the manual's pictures are made so).
  void Shoot(THeadlessGame& game, const std::string& name) {
    const char* folder = std::getenv("BANGBANG_FIT_SHOTS");
    if (!folder || !*folder) return;
    const std::vector<uint8_t> png = EncodeScreenshotPng(game.Form().DXDraw.Surface());
    std::ofstream out(std::filesystem::path(folder) / (GetParam() + "-" + name + ".png"),
                      std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ASSERT_TRUE(out.good()) << "cannot write the picture " << name << " in " << folder;
  }

  static void Key(THeadlessGame& game, uint16_t key) {
    game.Backend().PushKeyDown(key);
    game.Backend().PushKeyUp(key);
  }

  TFitWatcher watcher_;
  size_t drawn_ = 0;
};

TEST_P(TextFitTest, TheTitleAndEveryScreenItsKeysOpen) {
  auto title = NewGame();
  title->TypeName(1, kWideName);
  title->TypeName(2, kChineseName);
  Measure(*title, "title");
  Shoot(*title, "title");
  // The network roles (F5 goes round them) and their seats.
  for (int press = 1; press <= 3; ++press) {
    Key(*title, kNetRoleKey);
    Measure(*title, "title, network role " + std::to_string(press));
    Shoot(*title, "network-" + std::to_string(press));
    Key(*title, kNetSeatsKey);
    Measure(*title, "title, network role " + std::to_string(press) + " and seats");
  }
  // Every function key but F12 (the screenshot): a screen it opens is walked row by row, each
  // row's value stepped both ways.
  for (uint16_t key = vk::F1; key < vk::F1 + 11; ++key) {
    if (key == kNetRoleKey) continue;
    auto game = NewGame();
    const std::string where = "F" + std::to_string(key - vk::F1 + 1);
    Key(*game, key);
    Measure(*game, where);
    Shoot(*game, where);
    for (int row = 0; row < 40; ++row) {
      const std::string at = where + " row " + std::to_string(row);
      Key(*game, vk::Right);
      Measure(*game, at + " right");
      Key(*game, vk::Left);
      Key(*game, vk::Left);
      Measure(*game, at + " left");
      Key(*game, vk::Right);
      Key(*game, vk::Down);
    }
    // A key row waiting for its key says so.
    Key(*game, vk::Return);
    Measure(*game, where + " after Enter");
  }
  EXPECT_GT(drawn_, 100u) << "the walk drew hardly any text: it measured nothing";
}

TEST_P(TextFitTest, ThePlayScreenItsPauseAndTheResult) {
  auto game = NewGame();
  game->StartMatch(kWideName, kChineseName, game->Form().ComboBox1.Items.front());
  Measure(*game, "play");
  Measure(*game, "play, next frame");
  Shoot(*game, "play");
  Key(*game, vk::Letter('P'));
  Measure(*game, "pause");
  Shoot(*game, "pause");
  for (int row = 0; row < 4; ++row) {
    Key(*game, vk::Down);
    Measure(*game, "pause row " + std::to_string(row + 1));
  }
  Key(*game, vk::Letter('P'));
  Measure(*game, "play again");
  game->Form().Match()->FMatchPhase = kMatchOver;
  Measure(*game, "result");
  Measure(*game, "result, next frame");
  Shoot(*game, "result");
  EXPECT_EQ(game->Form().FGameState, kStateResult);
  EXPECT_GT(drawn_, 10u) << "the play screen drew hardly any text: it measured nothing";
}

// With the extended set the side panel's power-up box names all eight.
TEST_P(TextFitTest, ThePlayScreenWithTheExtendedPowerUps) {
  TMatchRules rules;
  rules.PowerUps = TPowerUpSet::Extended;
  auto game = NewGame(rules);
  game->StartMatch(kWideName, kChineseName, game->Form().ComboBox1.Items.front());
  Measure(*game, "extended set");
  Measure(*game, "extended set, next frame");
  Shoot(*game, "play-extended");
  EXPECT_GT(drawn_, 10u) << "the play screen drew hardly any text: it measured nothing";
}

// Each text of the table as a message box, filled with the longest things it is filled with.
TEST_P(TextFitTest, EveryTextFitsAMessageBox) {
  auto game = NewGame();  // the language and its fonts, as the game puts them in force
  TFontRenderer& fonts = game->Form().DXDraw.Canvas().Fonts();
  const std::string level(255 / 3 * 3, 'W');
  const std::string path = "/" + std::string(60, 'W') + "/" + std::string(60, 'W');
  for (size_t id = 0; id < size_t(TTextId::Count); ++id) {
    const std::string text = Text(TTextId(id), {level, path, kWideName, kChineseName});
    const TMessageLayout layout =
        LayOutMessage(fonts, std::string(Text(TTextId::InfoCaption)), text);
    SCOPED_TRACE(std::string(TextContext(TTextId(id))));
    EXPECT_TRUE(Inside(layout.Box, kScreen)) << Describe(layout.Box);
    EXPECT_LE(int32_t(layout.Lines.size()) * layout.LineHeight, layout.TextArea.Height());
    EXPECT_LE(fonts.Render(kMessageFontPx, layout.Caption).Width, layout.CaptionBar.Width());
    for (const std::string& line : layout.Lines)
      EXPECT_LE(fonts.Render(kMessageFontPx, line).Width, layout.TextArea.Width()) << line;
  }
}

// The manual's pictures of the title, the screens its keys open, the play screen and its pause: the
// same screens as the walk above, with ordinary names instead of the longest ones. With
// BANGBANG_DOCS_SHOTS set to a folder they are kept there as <name>.png (scripts/docs-pictures.sh
// makes docs/en/ so); the frames are measured as the walk measures them.
TEST_P(TextFitTest, TheManualsPictures) {
  const char* folder = std::getenv("BANGBANG_DOCS_SHOTS");
  if (!folder || !*folder) GTEST_SKIP() << "BANGBANG_DOCS_SHOTS names no folder";
  const auto keep = [&](THeadlessGame& game, const std::string& name) {
    const std::vector<uint8_t> png = EncodeScreenshotPng(game.Form().DXDraw.Surface());
    std::ofstream out(std::filesystem::path(folder) / (name + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ASSERT_TRUE(out.good()) << "cannot write the picture " << name << " in " << folder;
  };
  const auto named = [&] {
    auto game = NewGame();
    game->TypeName(1, "Ann");
    game->TypeName(2, "Bob");
    return game;
  };
  auto title = named();
  Measure(*title, "title");
  keep(*title, "title");
  Key(*title, kNetRoleKey);
  Measure(*title, "title, hosting");
  keep(*title, "network");
  const struct {
    uint16_t Key;
    const char* Name;
  } screens[] = {{vk::F1 + 1, "options"}, {vk::F1 + 5, "seats"}, {vk::F1 + 6, "rules"}};
  for (const auto& screen : screens) {
    auto game = named();
    Key(*game, screen.Key);
    Measure(*game, screen.Name);
    keep(*game, screen.Name);
  }
  // A match just begun, two people on the default keys, and its pause panel.
  auto game = NewGame();
  game->StartMatch("Ann", "Bob", game->Form().ComboBox1.Items.front());
  Measure(*game, "play");
  Measure(*game, "play, next frame");
  keep(*game, "play");
  Key(*game, vk::Letter('P'));
  Measure(*game, "pause");
  keep(*game, "pause");
}

INSTANTIATE_TEST_SUITE_P(Catalogues, TextFitTest, ::testing::ValuesIn(Languages()),
                         [](const auto& param) { return param.param; });

}  // namespace
}  // namespace bb
