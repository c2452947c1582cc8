// The form's sounds on a silent device: the title screen's typing, list and start clicks, the
// music of each screen (the level's own theme in play), and the mute key. Sound is output only:
// the same input plays the same with and without it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/form_main.h"
#include "form_test_support.h"
#include "platform/keys.h"

namespace bb {
namespace {

using test::BuiltDataDir;

class FormSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = std::make_unique<TSoundBoard>(
        BuiltDataDir(), [] { return std::make_unique<TSilentAudioDevice>(); }, warnings);
    game = std::make_unique<THeadlessGame>(
        THeadlessOptions{.DataDir = BuiltDataDir(), .Sound = board.get()});
    game->Start();
    // The board starts once the first frame is up; wait for its sounds here.
    ASSERT_TRUE(game->RunFrame());
    ASSERT_TRUE(game->RunFrame());
    board->WaitReady();
    ASSERT_TRUE(game->RunFrame());
  }
  // The names of the effects played so far, in order.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& [name, effect] : board->Library()->Effects) names.push_back(name);
    std::vector<std::string> played;
    for (int32_t sample : static_cast<TSilentAudioDevice*>(board->Device())->Played())
      played.push_back(names[size_t(sample)]);
    return played;
  }
  void Key(uint16_t key, TShiftState shift = {}) {
    game->Backend().PushKeyDown(key, shift);
    game->Backend().PushKeyUp(key, shift);
    game->HandlePendingEvents();
  }

  std::ostringstream warnings;
  std::unique_ptr<TSoundBoard> board;
  std::unique_ptr<THeadlessGame> game;
};

TEST_F(FormSoundTest, TheTitleScreenTicksForTypingAndClicksForTheListAndTheStart) {
  EXPECT_EQ(board->Music(), "title");
  game->TypeName(1, "Al");  // a click, select-all, and the text as one input
  game->HandlePendingEvents();
  game->Backend().PushKeyDown(vk::Back);
  game->HandlePendingEvents();
  EXPECT_EQ(Played(), (std::vector<std::string>{"typing", "typing"}));
  Key(vk::Tab);
  Key(vk::Tab);  // the level list
  Key(vk::Down);
  Key(vk::Tab);  // a focus move alone makes no sound
  EXPECT_EQ(Played(), (std::vector<std::string>{"typing", "typing", "list-click"}));
  game->ClickStart();  // the second name is missing: the click sounds, the match does not start
  game->HandlePendingEvents();
  EXPECT_EQ(Played().back(), "start-click");
  EXPECT_EQ(game->Form().FGameState, kStateTitle);
}

TEST_F(FormSoundTest, EachScreenHasItsMusicAndALevelItsOwnTheme) {
  game->StartMatch("Ann", "Bob", "Maze");
  ASSERT_TRUE(game->RunFrame());
  EXPECT_EQ(board->Music(), "night");
  game = std::make_unique<THeadlessGame>(
      THeadlessOptions{.DataDir = BuiltDataDir(), .Sound = board.get()});
  game->Start();
  ASSERT_TRUE(game->RunFrame());
  game->StartMatch("Ann", "Bob", "Classic");
  ASSERT_TRUE(game->RunFrame());
  EXPECT_EQ(board->Music(), kDefaultPlayMusic);
}

TEST_F(FormSoundTest, MMutesWhereNoBoxTakesLettersAndCtrlMEverywhere) {
  // A name box has the focus: M is a letter there.
  Key(vk::Letter('M'));
  EXPECT_FALSE(board->Muted());
  Key(vk::Letter('M'), TShiftState{.Ctrl = true});
  EXPECT_TRUE(board->Muted());
  EXPECT_EQ(game->Form().Notice(), Text(TTextId::SoundOff));
  game->StartMatch("Ann", "Bob", "Classic");
  Key(vk::Letter('M'));
  EXPECT_FALSE(board->Muted());
  EXPECT_EQ(game->Form().Notice(), Text(TTextId::SoundOn));
  // A held M is one toggle.
  TEvent held;
  held.Kind = TEventKind::KeyDown;
  held.Key = vk::Letter('M');
  game->Backend().Push(held);
  held.Repeat = true;
  game->Backend().Push(held);
  game->HandlePendingEvents();
  EXPECT_TRUE(board->Muted());
}

// Without any sound the mute key says so instead of doing nothing in silence.
TEST(FormWithoutSound, MTellsThatThereIsNoSound) {
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  game.StartMatch("Ann", "Bob", "Classic");
  game.Backend().PushKeyDown(vk::Letter('M'));
  game.HandlePendingEvents();
  EXPECT_EQ(game.Form().Notice(), Text(TTextId::NoSound));
}

}  // namespace
}  // namespace bb
