// The screens around a match as the player meets them: the title's buttons and its line of
// keys, and the match setup screen, laid out inside 800 x 600 with nothing over anything else in
// the fonts the game draws with; F7 and the mouse open the match setup, its changes are kept in
// the settings file, and Esc there leaves the program running. With BB_SCREENSHOT_DIR set, the
// screens are also saved there as PNG files (the pictures the manual shows).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/match_setup_screen.h"
#include "app/options_screen.h"
#include "app/player_choice.h"
#include "app/screenshot.h"
#include "app/seat_setup_screen.h"
#include "app/title_button.h"
#include "app/title_screen.h"
#include "form_test_support.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "settings/settings_store.h"

namespace bb {
namespace {

using test::BuiltDataDir;
using test::TTempDir;

constexpr TRect kScreen{0, 0, 800, 600};

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

std::string Show(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

// A panel centred on the screen, every text inside it with a margin, no two texts overlapping.
void ExpectLaidOut(const TMenuPanel& panel, const std::vector<TLaidText>& laid) {
  const TRect& b = panel.Bounds;
  EXPECT_TRUE(Inside(b, kScreen)) << Show(b);
  EXPECT_LE(std::abs((b.Left - kScreen.Left) - (kScreen.Right - b.Right)), 1) << Show(b);
  EXPECT_LE(std::abs((b.Top - kScreen.Top) - (kScreen.Bottom - b.Bottom)), 1) << Show(b);
  const TRect inner{b.Left + 8, b.Top + 8, b.Right - 8, b.Bottom - 4};
  for (size_t i = 0; i < laid.size(); ++i) {
    EXPECT_TRUE(Inside(laid[i].Box, inner)) << laid[i].Text << " at " << Show(laid[i].Box);
    for (size_t j = i + 1; j < laid.size(); ++j)
      EXPECT_FALSE(Overlap(laid[i].Box, laid[j].Box))
          << laid[i].Text << " " << Show(laid[i].Box) << " and " << laid[j].Text << " "
          << Show(laid[j].Box);
  }
}

class SetupScreensTest : public ::testing::Test {
 protected:
  SetupScreensTest()
      : fonts(TFontRenderer::CreateDefault()), surface(800, 600), canvas(surface, *fonts) {}
  std::unique_ptr<TFontRenderer> fonts;
  TSurface surface;
  TTextCanvas canvas;
};

TEST_F(SetupScreensTest, TheMatchSetupFitsWithItsLongestValues) {
  // The rules at their longest texts, and at the defaults; each row selected in turn for its
  // explanation.
  for (const TMatchRules& rules :
       {TMatchRules{}, TMatchRules{9, 600, true, 99, false, true, TPowerUpSet::Extended}}) {
    TRulesMenu menu(rules);
    for (size_t row = 0; row < TRulesMenu::Rows().size(); ++row) {
      menu.Select(row);
      SCOPED_TRACE(TRulesMenu::Label(row));
      ExpectLaidOut(kRulesPanel, LayOutMenuPanel(canvas, kRulesPanel, MatchSetupView(menu)));
    }
  }
  // The mouse finds every row, each where it is drawn.
  for (size_t row = 0; row < TRulesMenu::Rows().size(); ++row) {
    const TRect r = kRulesPanel.RowRect(row);
    EXPECT_EQ(MenuRowAt(kRulesPanel, TRulesMenu::Rows().size(), r.Left + 5, r.Top + 5), row);
  }
  EXPECT_FALSE(MenuRowAt(kRulesPanel, TRulesMenu::Rows().size(), 400, kRulesPanel.RowTop - 1));
}

TEST_F(SetupScreensTest, TheTitlesButtonsAndKeyLineKeepClearOfEachOtherAndTheBoxes) {
  canvas.Font = TFont{};
  const TPoint help = canvas.TextExtent(Text(TTextId::TitleHelp));
  EXPECT_LE(help.X + 20, kTitleHelpBand.Width());
  EXPECT_LE(help.Y, kTitleHelpBand.Height());
  struct {
    const char* what;
    TRect box;
  } const parts[] = {
      {"options", kOptionsButton},
      {"rules", kRulesButton},
      {"seats", kSeatsButton},
      {"key line", kTitleHelpBand},
      {"start", kStartArea},
      {"choice one", kPlayerChoiceBounds[0]},
      {"choice two", kPlayerChoiceBounds[1]},
      {"hint", kPlayerChoiceHint},
  };
  for (size_t i = 0; i < std::size(parts); ++i) {
    EXPECT_TRUE(Inside(parts[i].box, kScreen)) << parts[i].what;
    for (size_t j = i + 1; j < std::size(parts); ++j)
      EXPECT_FALSE(Overlap(parts[i].box, parts[j].box)) << parts[i].what << ", " << parts[j].what;
  }
  for (const TTextId id : {TTextId::OptionsButton, TTextId::SeatsButton, TTextId::RulesButton})
    EXPECT_LE(canvas.TextExtent(Text(id)).X + 12, kRulesButton.Width()) << Text(id);
}

// The title and the match setup as the game shows them, through real key presses.
class MatchSetupFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.SettingsFile = dir.Path() / "settings.conf";
    game = std::make_unique<THeadlessGame>(options);
    game->Start();
  }
  void Key(uint16_t key) {
    game->Backend().PushKeyDown(key);
    game->Backend().PushKeyUp(key);
    game->RunFrame();
  }
  // Saved for the manual when BB_SCREENSHOT_DIR names a folder.
  void Keep(const char* name) {
    const char* folder = std::getenv("BB_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    const std::vector<uint8_t> png = EncodeScreenshotPng(game->Form().DXDraw.Surface());
    files::WriteReplacing(std::filesystem::path(folder) / name, png);
  }
  const TScreen* Top() { return &game->Form().ShownScreen(); }

  TTempDir dir;
  THeadlessOptions options{BuiltDataDir()};
  std::unique_ptr<THeadlessGame> game;
};

TEST_F(MatchSetupFlowTest, F7OpensTheRulesWhoseChangesAreKeptAndEscLeavesThem) {
  game->RunFrame();
  Keep("title.png");
  Key(kRulesKey);
  const auto* setup = dynamic_cast<const TMatchSetupScreen*>(Top());
  ASSERT_NE(setup, nullptr);
  // Rounds to win 1 -> 2, then down to the power-up set: extended.
  Key(vk::Right);
  for (int i = 0; i < 6; ++i) Key(vk::Down);
  Key(vk::Return);
  Keep("match-setup.png");
  EXPECT_EQ(game->Form().Settings().Rules,
            (TMatchRules{.RoundsToWin = 2, .PowerUps = TPowerUpSet::Extended}));
  Key(vk::Escape);
  EXPECT_FALSE(game->Ended());
  EXPECT_EQ(dynamic_cast<const TMatchSetupScreen*>(Top()), nullptr);
  // Kept in the file: the next run starts with them.
  TSettingsStore store(options.SettingsFile);
  EXPECT_EQ(store.Load().Settings.Rules, game->Form().Settings().Rules);
  // The next match from the title is played by them.
  game->StartMatch("Ann", "Bob", "Classic");
  ASSERT_EQ(game->Form().FGameState, kStatePlaying);
  EXPECT_EQ(game->Form().Session().Plan().Rules, game->Form().Settings().Rules);
}

TEST_F(MatchSetupFlowTest, EscOnTheTitleAfterTheRulesStillEndsTheProgram) {
  Key(kRulesKey);
  Key(vk::Escape);
  EXPECT_FALSE(game->Ended());
  Key(vk::Escape);
  EXPECT_TRUE(game->Ended());
}

TEST_F(MatchSetupFlowTest, TheButtonOpensItAndAClickOnTheLastRowGoesBack) {
  game->RunFrame();
  game->ClickAt(kRulesButton.Left + 5, kRulesButton.Top + 5);
  game->RunFrame();
  ASSERT_NE(dynamic_cast<const TMatchSetupScreen*>(Top()), nullptr);
  // A right click on the time limit steps it back round to its longest.
  const TRect time = kRulesPanel.RowRect(1);
  game->ClickAt(time.Left + 5, time.Top + 5, TMouseButton::Right);
  game->RunFrame();
  EXPECT_EQ(game->Form().Settings().Rules.TimeLimitS, 600);
  const TRect back = kRulesPanel.RowRect(TRulesMenu::Rows().size() - 1);
  game->ClickAt(back.Left + 5, back.Top + 5);
  game->RunFrame();
  EXPECT_EQ(dynamic_cast<const TMatchSetupScreen*>(Top()), nullptr);
  EXPECT_FALSE(game->Ended());
}

}  // namespace
}  // namespace bb
