// Choosing a person or the computer for each side on the title screen, through the real form
// over the headless backend: keys and clicks, the default names, a title screen that looks as
// before until a choice is made, and a match in which the computer plays its side.
#include "app/player_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/form_main.h"
#include "form_test_support.h"
#include "game/player.h"
#include "platform/keys.h"

namespace bb {
namespace {

using test::BuiltDataDir;

constexpr uint16_t kF3 = vk::F1 + 2, kF4 = vk::F1 + 3;

class PlayerChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
    game->Start();
  }
  TFormMain& form() { return game->Form(); }
  void Key(uint16_t key, TShiftState shift = {}) {
    game->Backend().PushKeyDown(key, shift);
    game->Backend().PushKeyUp(key, shift);
    game->HandlePendingEvents();
  }
  std::vector<uint16_t> Frame() {
    game->PlayFrame(16, 1);
    const TSurface& s = form().DXDraw.Surface();
    return {s.Pixels(), s.Pixels() + size_t(s.Width()) * size_t(s.Height())};
  }
  std::unique_ptr<THeadlessGame> game;
};

TEST_F(PlayerChoiceTest, StartsAsTwoPeopleAndLooksAsBeforeUntilAChoiceIsMade) {
  const std::vector<uint16_t> fresh = Frame();
  EXPECT_EQ(form().PlayerChoice[0].ItemIndex, 0);
  EXPECT_EQ(form().PlayerChoice[1].ItemIndex, 0);
  Key(kF4);
  EXPECT_NE(Frame(), fresh);  // the choice and the hint show
  // Round to a person again: the screen is the one it was, the name box empty again.
  for (int i = 0; i < 3; ++i) Key(kF4);
  EXPECT_EQ(form().PlayerChoice[1].ItemIndex, 0);
  EXPECT_EQ(form().Edit2.Text, "");
  EXPECT_EQ(Frame(), fresh);
}

TEST_F(PlayerChoiceTest, KeysAndClicksStepThroughTheChoicesWithDefaultNames) {
  // The first step from a person is the settings' default strength (普通 unless changed).
  Key(kF4);
  EXPECT_EQ(form().Edit2.Text, "电脑（普通）");
  Key(kF4);
  EXPECT_EQ(form().Edit2.Text, "电脑（困难）");
  Key(kF4);
  EXPECT_EQ(form().Edit2.Text, "电脑（简单）");
  Key(kF4, TShiftState{.Shift = true});
  EXPECT_EQ(form().PlayerChoice[1].ItemIndex, 3);
  // A click on player one's label steps it, a right click steps back; the boxes keep focus
  // rules: the click focuses the choice, whose arrows then step it.
  const TRect one = kPlayerChoiceBounds[0];
  game->ClickAt(one.Left + 5, one.Top + 5);
  game->HandlePendingEvents();
  EXPECT_EQ(form().PlayerChoice[0].ItemIndex, 2);
  Key(vk::Right);
  EXPECT_EQ(form().PlayerChoice[0].ItemIndex, 3);
  game->ClickAt(one.Left + 5, one.Top + 5, TMouseButton::Right);
  game->HandlePendingEvents();
  EXPECT_EQ(form().PlayerChoice[0].ItemIndex, 2);
  EXPECT_EQ(form().Edit1.Text, "电脑（普通）");
  // A name of one's own stays whatever is chosen; the name check still asks for an empty one.
  game->TypeName(2, "Robo");
  game->HandlePendingEvents();
  Key(kF4);
  EXPECT_EQ(form().Edit2.Text, "Robo");
}

TEST(PlayerChoiceOrder, StartsAtTheDefaultStrengthAndComesRoundToAPerson) {
  EXPECT_EQ(PlayerChoiceOrder(0), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(PlayerChoiceOrder(1), (std::vector<int32_t>{0, 2, 3, 1}));
  EXPECT_EQ(PlayerChoiceOrder(2), (std::vector<int32_t>{0, 3, 1, 2}));
}

TEST(PlayerChoiceSettings, TheFirstComputerIsTheStrengthTheSettingsName) {
  THeadlessOptions options{BuiltDataDir()};
  TSettings settings;
  settings.Strength = TStrength::Hard;
  options.Settings = settings;
  THeadlessGame game(options);
  game.Start();
  game.Backend().PushKeyDown(kF3);
  game.Backend().PushKeyUp(kF3);
  game.HandlePendingEvents();
  EXPECT_EQ(game.Form().Edit1.Text, "电脑（困难）");
}

TEST_F(PlayerChoiceTest, TheComputerPlaysItsSideAndThePersonMayUseEitherKeySet) {
  game->TypeName(1, "Ann");
  game->HandlePendingEvents();
  Key(kF4);  // player two: the computer at 普通, the settings' default
  game->SelectLevel("Classic");
  game->ClickStart();
  game->HandlePendingEvents();
  ASSERT_EQ(form().FGameState, kStatePlaying);
  TPlayerSprite& one = *form().Match()->Player(0);
  TPlayerSprite& two = *form().Match()->Player(1);
  const double oneX = one.X, oneY = one.Y, twoX = two.X, twoY = two.Y;
  // Player one holds the second key set's right arrow: alone, either set moves it.
  game->Backend().PushKeyDown(vk::Right);
  for (int i = 0; i < 120; ++i) game->PlayFrame(16, 1);
  EXPECT_NE(std::make_pair(one.X, one.Y), std::make_pair(oneX, oneY));
  // Nobody pressed a key of player two's but the one player one took: the computer moved it.
  EXPECT_NE(std::make_pair(two.X, two.Y), std::make_pair(twoX, twoY));
}

}  // namespace
}  // namespace bb
