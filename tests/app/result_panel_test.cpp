// The result screen as one panel: with two, three and four seats and names far longer than any
// box takes, everything lies inside the panel, the dialog's lines stop before its badge, and the
// screen's keys and buttons lead to the rematch, the title screen or the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/result_screen.h"
#include "form_test_support.h"
#include "game/player.h"
#include "platform/keys.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"

namespace bb {
namespace {

using test::BuiltDataDir;

std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The parameter is the number of seats. All cases share one started game, which only lends its
// images and fonts, so a case must not change it.
class ResultPanel : public testing::TestWithParam<int32_t> {
 protected:
  static void SetUpTestSuite() {
    game_ = new THeadlessGame(THeadlessOptions{BuiltDataDir()});
    game_->Start();
  }
  static void TearDownTestSuite() { delete game_; }
  static THeadlessGame* game_;
};
THeadlessGame* ResultPanel::game_ = nullptr;

// Draws the panel on one blank surface and the bare dialog picture on another, then compares them
// pixel by pixel, so any text that strays shows up as a difference.
TEST_P(ResultPanel, HoldsTheLongestNamesInsideItself) {
  const int32_t seats = GetParam();
  TResultView view;
  for (int32_t seat = 0; seat < seats; ++seat) {
    // Seat 1 gets 60 wide Latin letters and the others 60 Chinese characters of three bytes each,
    // so both scripts have to be cut to fit.
    view.Names.push_back(Repeat(seat % 2 ? "W" : "名", 60));
    view.Defeated.push_back(seat != 1);
    view.Places.push_back(seat == 1 ? 1 : 2);
    view.Tally.push_back(123456 * (seat + 1));
    view.Stats.push_back({999, 999, 999, 999, 999});
  }
  // One millisecond short of an hour, 59:59.999.
  view.MatchMs = 3599999;
  TPictureCollection& images = game_->Form().Images;
  TFontRenderer& fonts = game_->Form().DXDraw.Canvas().Fonts();
  TSurface screen(800, 600), dialog(800, 600);
  TTextCanvas canvas(screen, fonts);
  DrawResultPanel(screen, canvas, images, view);
  images.FindImage("dialog").DrawPattern(dialog, 100, 100, 0);
  const TRect badge{405, 118, 522, 154};
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      // Outside the panel the expected pixel is 0, which relies on a new surface starting out as
      // all zeros.
      const uint16_t want = Contains(kResultPanel, x, y) ? dialog.Pixel(x, y) : 0;
      // The rest of the panel is skipped because text may rightly cover the picture there. ASSERT
      // ends the test at the first wrong pixel instead of reporting thousands.
      if (Contains(badge, x, y) || !Contains(kResultPanel, x, y)) {
        ASSERT_EQ(screen.Pixel(x, y), want) << x << "," << y;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, ResultPanel, testing::Values(2, 3, 4));

enum class TAfter { Rematch, Title, Ended };

struct TLeaveCase {
  const char* Name;
  uint16_t Key;  // 0: a click instead
  TPoint Click;
  TAfter After;
};

// Names each case after its Name field, which must therefore be unique and hold only characters
// that gtest accepts in test names.
std::string LeaveName(const testing::TestParamInfo<TLeaveCase>& info) { return info.param.Name; }

class ResultLeave : public testing::TestWithParam<TLeaveCase> {};

// Each case starts its own game, since leaving the result screen may end it.
TEST_P(ResultLeave, GoesWhereAsked) {
  const TLeaveCase& c = GetParam();
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  const std::string level = game.Form().ComboBox1.Items.front();
  game.StartMatch("Ann", "Bob", level);
  game.RunFrame();
  // Sets the phase by hand instead of playing a match out; the next frame then brings up the
  // result screen.
  game.Form().Match()->FMatchPhase = kMatchOver;
  game.RunFrame();
  ASSERT_EQ(game.Form().FGameState, kStateResult);
  // Key 0 marks a click case, so Click counts only then.
  if (c.Key) {
    game.Backend().PushKeyDown(c.Key);
    game.Backend().PushKeyUp(c.Key);
    game.HandlePendingEvents();
  } else {
    game.ClickAt(c.Click.X, c.Click.Y);
    game.HandlePendingEvents();
  }
  switch (c.After) {
    case TAfter::Rematch:
      EXPECT_EQ(game.Form().FGameState, kStatePlaying);
      break;
    case TAfter::Title:
      ASSERT_EQ(game.Form().FGameState, kStateTitle);
      // Going back to the title must keep both names and the level, and must not end the game.
      EXPECT_EQ(game.Form().Edit1.Text, "Ann");
      EXPECT_EQ(game.Form().Edit2.Text, "Bob");
      EXPECT_EQ(game.Form().ComboBox1.Text(), level);
      EXPECT_FALSE(game.Ended());
      break;
    case TAfter::Ended:
      EXPECT_TRUE(game.Ended());
      EXPECT_EQ(game.ExitStatus(), 0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ResultLeave,
    testing::Values(
        TLeaveCase{"Space", vk::Space, {}, TAfter::Rematch},
        TLeaveCase{
            "RematchButton", 0, {kRematchButton.Left + 5, kRematchButton.Top + 5}, TAfter::Rematch},
        TLeaveCase{"T", vk::Letter('T'), {}, TAfter::Title},
        TLeaveCase{"TitleButton", 0, {kTitleButton.Left + 5, kTitleButton.Top + 5}, TAfter::Title},
        TLeaveCase{"Enter", vk::Return, {}, TAfter::Ended},
        TLeaveCase{"Esc", vk::Escape, {}, TAfter::Ended}),
    LeaveName);

}  // namespace
}  // namespace bb
