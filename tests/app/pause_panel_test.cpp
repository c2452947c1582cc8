// The pause panel over a match: P opens it, and by keys or by mouse it goes on, goes back to the
// title screen with the names, seats and level as they were, or ends the program; Esc ends the
// program there as everywhere.
#include "app/pause_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "form_test_support.h"
#include "platform/keys.h"

namespace bb {
namespace {

using test::BuiltDataDir;

enum class TAfter { Playing, Paused, Title, Ended };

struct TPauseCase {
  const char* Name;
  // What is done once the panel is open: keys, or a click on a button.
  std::vector<uint16_t> Keys;
  std::optional<TPauseChoice> Click;
  TAfter After;
};

std::string CaseName(const testing::TestParamInfo<TPauseCase>& info) { return info.param.Name; }

class PausePanel : public testing::TestWithParam<TPauseCase> {};

TEST_P(PausePanel, DoesWhatIsChosen) {
  const TPauseCase& c = GetParam();
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  game.Form().PlayerChoice[1].ItemIndex = 2;  // the computer plays seat two
  const std::string level = game.Form().ComboBox1.Items.back();
  game.StartMatch("Ann", "Bob", level);
  ASSERT_EQ(game.Form().FGameState, kStatePlaying);
  for (int i = 0; i < 10; ++i) game.RunFrame();
  const std::vector<uint16_t> before(game.Form().DXDraw.Surface().Pixels(),
                                     game.Form().DXDraw.Surface().Pixels() + 800 * 600);
  game.Backend().PushKeyDown(vk::Letter('P'));
  game.Backend().PushKeyUp(vk::Letter('P'));
  game.RunFrame();
  ASSERT_TRUE(game.Form().Session().Paused());
  // The panel is drawn, inside its box only.
  const TSurface& screen = game.Form().DXDraw.Surface();
  size_t inside = 0, outside = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x)
      if (screen.Pixel(x, y) != before[size_t(y) * 800 + size_t(x)])
        ++(Contains(TPausePanel::kBox, x, y) ? inside : outside);
  EXPECT_GT(inside, 20000u);
  // Only the frame-rate figure of the help line may differ outside it.
  EXPECT_LT(outside, 200u);

  for (const uint16_t key : c.Keys) {
    game.Backend().PushKeyDown(key);
    game.Backend().PushKeyUp(key);
  }
  if (c.Click) {
    const TRect& button = TPausePanel::kButtons[size_t(*c.Click)];
    game.Backend().PushMouseMove(button.Left + 5, button.Top + 5);
    game.ClickAt(button.Left + 5, button.Top + 5);
  }
  game.RunFrame();
  switch (c.After) {
    case TAfter::Playing:
      EXPECT_EQ(game.Form().FGameState, kStatePlaying);
      EXPECT_FALSE(game.Form().Session().Paused());
      break;
    case TAfter::Paused:
      EXPECT_TRUE(game.Form().Session().Paused());
      break;
    case TAfter::Title:
      ASSERT_EQ(game.Form().FGameState, kStateTitle);
      EXPECT_EQ(game.Form().Match(), nullptr);
      EXPECT_TRUE(game.Form().Edit1.Visible);
      EXPECT_EQ(game.Form().Edit1.Text, "Ann");
      EXPECT_EQ(game.Form().Edit2.Text, "Bob");
      EXPECT_EQ(game.Form().ComboBox1.Text(), level);
      EXPECT_EQ(game.Form().PlayerChoice[1].ItemIndex, 2);
      // And the next match starts from there as any other.
      game.ClickStart();
      game.HandlePendingEvents();
      EXPECT_EQ(game.Form().FGameState, kStatePlaying);
      EXPECT_EQ(game.Form().Session().Plan().Level, level);
      break;
    case TAfter::Ended:
      EXPECT_TRUE(game.Ended());
      EXPECT_EQ(game.ExitStatus(), 0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PausePanel,
    testing::Values(
        TPauseCase{"PAgain", {vk::Letter('P')}, {}, TAfter::Playing},
        TPauseCase{"EnterGoesOn", {vk::Return}, {}, TAfter::Playing},
        TPauseCase{"DownEnterGoesToTheTitle", {vk::Down, vk::Return}, {}, TAfter::Title},
        TPauseCase{"UpSpaceQuits", {vk::Up, vk::Space}, {}, TAfter::Ended},
        TPauseCase{"EscQuits", {vk::Escape}, {}, TAfter::Ended},
        TPauseCase{"ArrowsAloneChooseNothing", {vk::Down, vk::Down}, {}, TAfter::Paused},
        TPauseCase{"ClickGoesOn", {}, TPauseChoice::Resume, TAfter::Playing},
        TPauseCase{"ClickGoesToTheTitle", {}, TPauseChoice::Title, TAfter::Title},
        TPauseCase{"ClickQuits", {}, TPauseChoice::Quit, TAfter::Ended}),
    CaseName);

}  // namespace
}  // namespace bb
