// The main form over the headless backend: states, starting a match, mouse and keys, display
// switches, and how failures end or spare the program.
#include "app/form_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "app/options_screen.h"
#include "form_test_support.h"
#include "game/player.h"
#include "platform/keys.h"

namespace bb {
namespace {

using test::BuiltDataDir;

// Each test gets a game already started on the built data. The table-driven tests build a fresh
// game for every row instead, because a row may start a match or end the program, and the next row
// must begin from the title screen again.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
    game->Start();
    // StartPlaying takes the first level with front(), which is undefined on an empty list. A
    // fatal failure in SetUp also keeps the test body from running.
    ASSERT_FALSE(form().ComboBox1.Items.empty());
  }
  TFormMain& form() { return game->Form(); }
  THeadlessBackend& backend() { return game->Backend(); }
  // Queues a press and its release with the same shift state, then has both handled. No frame is
  // run, so a test that looks at pixels or present counts must call RunFrame afterwards.
  void Key(uint16_t key, TShiftState shift = {}) {
    backend().PushKeyDown(key, shift);
    backend().PushKeyUp(key, shift);
    game->HandlePendingEvents();
  }
  // The assertion returns from this helper alone: if the match does not start, the failure is
  // recorded but the calling test goes on.
  void StartPlaying() {
    game->StartMatch("Ann", "Bob", form().ComboBox1.Items.front());
    ASSERT_EQ(form().FGameState, kStatePlaying);
  }
  // Owns the form and the backend that form() and backend() hand out by reference, so those
  // references must not outlive it.
  std::unique_ptr<THeadlessGame> game;
};

TEST_F(FormTest, StartsOnTheTitleScreenWithTheControlsAndOneCursor) {
  EXPECT_EQ(form().FGameState, kStateTitle);
  EXPECT_TRUE(form().Edit1.Visible && form().Edit2.Visible && form().ComboBox1.Visible);
  EXPECT_EQ(form().Controls.Focused(), &form().Edit1);
  EXPECT_EQ(form().ComboBox1.ItemIndex, 0);
  EXPECT_TRUE(backend().FullScreen());
  EXPECT_TRUE(backend().PointerVisible());
  // Before a match the engine holds one sprite, the cursor. Its Z of 9999 is above the exit
  // button's 999, which keeps it on top once a match adds more.
  ASSERT_EQ(form().Engine().ChildCount(), 1);
  EXPECT_EQ(form().Engine().ChildAt(0), form().FCursor);
  EXPECT_EQ(form().FCursor->Z(), 9999);
}

struct StartAreaCase {
  int32_t x, y;
  TMouseButton button;
  bool starts;
};

// The rows sit on both sides of each edge. The area covers x 580 to 659 and y 440 to 519, so
// 659,519 starts a match while 660 or 520 is just outside. Any of the three buttons will do.
TEST_F(FormTest, OnlyAReleaseInsideTheStartAreaStartsAMatch) {
  const StartAreaCase cases[] = {
      {580, 440, TMouseButton::Left, true},   {659, 519, TMouseButton::Right, true},
      {600, 480, TMouseButton::Middle, true}, {660, 480, TMouseButton::Left, false},
      {600, 520, TMouseButton::Left, false},  {579, 480, TMouseButton::Left, false},
      {600, 439, TMouseButton::Left, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    THeadlessGame fresh(THeadlessOptions{BuiltDataDir()});
    fresh.Start();
    // Both names are filled in so that position alone decides the outcome. With an empty name, a
    // release inside the area would bring up a message box, and the check for no messages would
    // fail.
    fresh.TypeName(1, "Ann");
    fresh.TypeName(2, "Bob");
    fresh.ClickAt(c.x, c.y, c.button);
    fresh.HandlePendingEvents();
    EXPECT_EQ(fresh.Form().FGameState, c.starts ? kStatePlaying : kStateTitle);
    EXPECT_TRUE(fresh.Backend().Messages().empty());
  }
}

struct NameCase {
  const char* name1;
  const char* name2;
  const char* message;  // nullptr: the match starts
  // Read only in rows that expect a message; the 0 in the other rows is a filler.
  int focused;          // 1 or 2 after the box
};

// The first name is checked before the second: with both empty, one box appears, about player one,
// and the focus goes to that player's edit. Only an empty text is refused, so "  " and " " start a
// match.
TEST_F(FormTest, BothNamesAreRequiredButBlanksCount) {
  const NameCase cases[] = {
      {"", "", "请输入《玩家一》的姓名", 1},
      {"", "Bob", "请输入《玩家一》的姓名", 1},
      {"Ann", "", "请输入《玩家二》的姓名", 2},
      {"  ", " ", nullptr, 0},
      {"张三", "李四", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name1 + std::string("|") + c.name2);
    THeadlessGame fresh(THeadlessOptions{BuiltDataDir()});
    fresh.Start();
    fresh.TypeName(1, c.name1);
    fresh.TypeName(2, c.name2);
    fresh.ClickStart();
    fresh.HandlePendingEvents();
    const auto& messages = fresh.Backend().Messages();
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].Text, c.message);
      EXPECT_EQ(messages[0].Caption, "提示");
      EXPECT_EQ(messages[0].Kind, TMessageKind::Information);
      EXPECT_EQ(fresh.Form().FGameState, kStateTitle);
      EXPECT_EQ(fresh.Form().Controls.Focused(),
                c.focused == 1 ? static_cast<TControl*>(&fresh.Form().Edit1) : &fresh.Form().Edit2);
      // A refused start adds nothing to the engine; the cursor is still its one sprite.
      EXPECT_EQ(fresh.Form().Engine().ChildCount(), 1);
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(fresh.Form().FGameState, kStatePlaying);
    }
  }
}

// Starting a match replaces the cursor sprite, but the old one stays among the engine's children
// until a frame purges it. That is why the child list is searched only after RunFrame.
TEST_F(FormTest, AStartedMatchHidesTheControlsAndMakesLevelPlayersButtonAndCursor) {
  TCursorSprite* startupCursor = form().FCursor;
  StartPlaying();
  EXPECT_FALSE(form().Edit1.Visible || form().Edit2.Visible || form().ComboBox1.Visible);
  EXPECT_FALSE(backend().PointerVisible());
  EXPECT_NE(form().FCursor, startupCursor);
  ASSERT_NE(form().Match()->Player(0), nullptr);
  ASSERT_NE(form().Match()->Player(1), nullptr);
  ASSERT_NE(form().FExitButton, nullptr);
  EXPECT_EQ(form().FExitButton->FirstFrame, 2);
  EXPECT_EQ(form().FExitButton->Z(), 999);
  EXPECT_EQ(form().FExitButton->X, 660.0);
  EXPECT_EQ(form().FExitButton->Y, 555.0);
  EXPECT_FALSE(form().Match()->FLevelSprites.empty());
  ASSERT_EQ(form().Match()->FPlayerList.size(), 2u);
  EXPECT_EQ(form().Match()->FPlayerList[0].Tag, "Player1");
  // The start-up cursor is gone once the frame's purge has run.
  game->RunFrame();
  // The saved pointer may name a destroyed sprite by now, so it is compared but never followed.
  for (int32_t i = 0; i < form().Engine().ChildCount(); ++i)
    EXPECT_NE(form().Engine().ChildAt(i), startupCursor);
}

// The button shows pattern 2 at rest and 3 under the mouse, and goes back to 2 when the mouse
// leaves. The last click, at 661,556, is one pixel in from the button's X and Y of 660 and 555.
TEST_F(FormTest, TheExitButtonLightsUnderTheMouseAndEndsTheProgramWhenReleasedOn) {
  StartPlaying();
  backend().PushMouseMove(700, 570);
  game->HandlePendingEvents();
  EXPECT_EQ(form().FExitButton->FirstFrame, 3);
  EXPECT_EQ(form().FCursor->X, 700.0);
  backend().PushMouseMove(10, 10);
  game->HandlePendingEvents();
  EXPECT_EQ(form().FExitButton->FirstFrame, 2);
  game->ClickAt(100, 100);  // not on the button: nothing
  game->HandlePendingEvents();
  EXPECT_FALSE(game->Ended());
  game->ClickAt(661, 556);
  game->HandlePendingEvents();
  EXPECT_TRUE(game->Ended());
  EXPECT_EQ(game->ExitStatus(), 0);
}

struct KeyCase {
  uint8_t state;
  uint16_t key;
  bool alt;
  bool ends;
  bool switches;
};

// Plain Enter does nothing on the title or in play but ends the program on the result screen,
// while Esc ends it in all three states.
TEST_F(FormTest, KeysByState) {
  const KeyCase cases[] = {
      {kStateTitle, vk::Escape, false, true, false},
      {kStateTitle, vk::Return, false, false, false},
      {kStateTitle, vk::Return, true, false, true},
      {kStatePlaying, vk::Escape, false, true, false},
      {kStatePlaying, vk::Return, false, false, false},
      {kStatePlaying, vk::Return, true, false, true},
      {kStateResult, vk::Return, false, true, false},
      {kStateResult, vk::Escape, false, true, false},
      // Alt+Enter on the result screen ends the program; the closing window is not switched.
      {kStateResult, vk::Return, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " key " << c.key << " alt " << c.alt);
    THeadlessGame fresh(THeadlessOptions{BuiltDataDir()});
    fresh.Start();
    if (c.state != kStateTitle) fresh.StartMatch("Ann", "Bob", fresh.Form().ComboBox1.Items[0]);
    // Setting the phase by hand skips playing a match to its end. The form changes state in its
    // frame, not at the assignment, so RunFrame has to come before the state is checked.
    if (c.state == kStateResult) {
      // The match decided: its next frame brings the result screen.
      fresh.Form().Match()->FMatchPhase = kMatchOver;
      fresh.RunFrame();
      ASSERT_EQ(fresh.Form().FGameState, kStateResult);
    }
    const bool wasFull = fresh.Backend().FullScreen();
    // Only the press is queued, so whatever the key does must happen on key down, without waiting
    // for the release.
    fresh.Backend().PushKeyDown(c.key, TShiftState{false, c.alt, false});
    fresh.HandlePendingEvents();
    EXPECT_EQ(fresh.Ended(), c.ends);
    // A switch is seen as a change from the mode before the key, so the row does not depend on
    // which mode the game was in.
    EXPECT_EQ(fresh.Backend().FullScreen() != wasFull, c.switches);
  }
}

// The name box has taken text, yet Esc still reaches the form and is not swallowed as typing.
TEST_F(FormTest, EscWhileTypingANameEndsTheProgram) {
  game->TypeName(1, "An");
  backend().PushKeyDown(vk::Escape);
  game->HandlePendingEvents();
  EXPECT_TRUE(game->Ended());
}

// Two switches do not bring back the start-up state: the pointer is visible in full screen at
// start-up, but hidden after going to a window and back.
TEST_F(FormTest, AltEnterSwitchesBackAndForthWithThePointerRules) {
  // Title screen: to a window shows the pointer and a sizeable frame; to full screen hides it.
  Key(vk::Return, TShiftState{false, true, false});
  EXPECT_FALSE(backend().FullScreen());
  EXPECT_TRUE(backend().PointerVisible());
  EXPECT_TRUE(backend().Resizable());
  Key(vk::Return, TShiftState{false, true, false});
  EXPECT_TRUE(backend().FullScreen());
  EXPECT_FALSE(backend().PointerVisible());
  // Playing: a window shows no pointer (the cursor sprite stands for it).
  StartPlaying();
  Key(vk::Return, TShiftState{false, true, false});
  EXPECT_FALSE(backend().FullScreen());
  EXPECT_FALSE(backend().PointerVisible());
}

TEST_F(FormTest, AHeldAltEnterSwitchesOnce) {
  backend().PushKeyDown(vk::Return, TShiftState{false, true, false});
  TEvent repeat;
  repeat.Kind = TEventKind::KeyDown;
  repeat.Key = vk::Return;
  repeat.Shift.Alt = true;
  repeat.Repeat = true;
  backend().Push(repeat);
  backend().Push(repeat);
  game->HandlePendingEvents();
  EXPECT_FALSE(backend().FullScreen());
}

TEST_F(FormTest, TheCursorIsPaintedOnlyWhilePlaying) {
  game->RunFrame();
  EXPECT_EQ(form().Engine().PaintCount, 0);  // the title screen renders no sprite
  StartPlaying();
  backend().PushMouseMove(400, 300);
  game->HandlePendingEvents();
  game->RunFrame();
  // The cursor is painted last, over everything: its centre pixel is the cursor picture's.
  TPictureCollectionItem& cursor = form().FindImage("cursor");
  // The cursor picture drawn alone on its own surface is the reference the screen is compared
  // with.
  TSurface expected(cursor.Width(), cursor.Height());
  cursor.DrawPattern(expected, 0, 0, 0);
  // The sprite is centred on the mouse, so its top left corner is half the picture's size left of
  // and above 400,300.
  const int32_t left = 400 - cursor.Width() / 2, top = 300 - cursor.Height() / 2;
  int same = 0, keyed = 0;
  for (int32_t y = 0; y < cursor.Height(); ++y)
    for (int32_t x = 0; x < cursor.Width(); ++x) {
      // A 0 in the reference counts as see-through: the screen shows there whatever lies beneath,
      // so the pixel is left out. For a picture of 32 by 32 with 600 such pixels, the other 424
      // must all match.
      if (expected.Pixel(x, y) == 0) {
        ++keyed;
        continue;
      }
      same += form().DXDraw.Surface().Pixel(left + x, top + y) == expected.Pixel(x, y);
    }
  EXPECT_EQ(same, cursor.Width() * cursor.Height() - keyed);
}

// The timer handler is called directly after the display is finalized. With a key held down, five
// ticks must neither present a frame nor move the player, so the game stands still instead of
// running on unseen.
TEST_F(FormTest, TicksWhileTheDisplayIsNotReadyDoNothing) {
  StartPlaying();
  game->RunFrame();
  const size_t presented = backend().PresentCount();
  const double x = form().Match()->Player(0)->X;
  backend().SetKey(vk::Letter('G'), true);
  form().DXDraw.Finalize();
  for (int i = 0; i < 5; ++i) form().DXTimerTimer(1);
  EXPECT_EQ(backend().PresentCount(), presented);
  EXPECT_EQ(form().Match()->Player(0)->X, x);
}

TEST_F(FormTest, FramesComeSixteenMillisecondsApartAndAreNotPresentedTwiceWhenUnchanged) {
  const uint32_t t0 = backend().TickCount();
  game->RunFrame();
  game->RunFrame();
  game->RunFrame();
  // Three frames of 16 ms each move the backend's clock by 48. The present count below runs from
  // the backend's creation, so start-up and the three frames together present once.
  EXPECT_EQ(backend().TickCount() - t0, 48u);
  // The title screen does not change from frame to frame: one presented frame is enough.
  EXPECT_EQ(backend().PresentCount(), 1u);
}

// The data folder is empty. The error leaves Start as an exception and is not turned into a
// message box, and its text must name the archive.
TEST(FormFailures, AMissingArchiveFailsAtStartUp) {
  test::TTempDir dir;
  THeadlessGame game(THeadlessOptions{dir.Path()});
  try {
    game.Start();
    FAIL() << "expected an error";
  } catch (const EFOpenError& error) {
    EXPECT_NE(std::string(error.what()).find("gameRes.Dat"), std::string::npos);
  }
}

// Both rows ask for the level "Broken": in the first there is no such file, in the second it
// exists but cannot be read as a level. Either way the player gets one message and stays on the
// title screen.
TEST(FormFailures, AMatchThatCannotStartLeavesTheTitleScreenAsItWas) {
  struct Case {
    const char* what;
    void (*prepare)(const std::filesystem::path&);
  };
  // Lambdas without captures convert to plain function pointers, so they fit the prepare field.
  const Case cases[] = {
      {"no levels", [](const std::filesystem::path&) {}},
      {"damaged level",
       [](const std::filesystem::path& dir) {
         // An ofstream creates no folders, so Map must already be there from CopyData. The
         // temporary stream closes at the end of the statement, so the file is complete before the
         // game starts.
         std::ofstream(dir / "Map" / "Broken.map", std::ios::binary) << "not a level";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TTempDir dir;
    test::CopyData(dir.Path(), false);
    c.prepare(dir.Path());
    THeadlessGame game(THeadlessOptions{dir.Path()});
    game.Start();
    TCursorSprite* cursor = game.Form().FCursor;
    game.StartMatch("Ann", "Bob", "Broken");
    // The frame lets the engine purge sprites left from the failed start before its children are
    // counted.
    game.RunFrame();
    EXPECT_EQ(game.Form().FGameState, kStateTitle);
    ASSERT_EQ(game.Backend().Messages().size(), 1u);
    EXPECT_EQ(game.Backend().Messages()[0].Caption, "提示");
    EXPECT_EQ(game.Form().Engine().ChildCount(), 1);
    EXPECT_EQ(game.Form().FCursor, cursor);
    // No level and no players: no match at all.
    EXPECT_EQ(game.Form().Match(), nullptr);
    EXPECT_TRUE(game.Form().Edit1.Visible);
    EXPECT_TRUE(game.Backend().PointerVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Map" / "Broken.map.tmp"));
  }
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

// The options open over the title (still the title's state, the boxes not typed into), take Esc
// for themselves, and once closed the title is drawn again exactly as before they opened.
TEST_F(FormTest, TheOptionsOpenOverTheTitleAndLeaveItAsItWas) {
  game->RunFrame();
  const TSurface& screen = form().DXDraw.Surface();
  // A copy is needed because screen refers to the live surface, which later frames draw over.
  const std::vector<uint16_t> title(screen.Pixels(),
                                    screen.Pixels() + size_t(screen.Width() * screen.Height()));
  Key(kOptionsKey);
  ASSERT_NE(form().OptionsMenu(), nullptr);
  EXPECT_EQ(form().FGameState, kStateTitle);
  // With no control focused, typed keys do not end up in the name boxes while the options are
  // open. Closing them gives the focus back to the first box.
  EXPECT_EQ(form().Controls.Focused(), nullptr);
  game->RunFrame();
  EXPECT_FALSE(std::equal(title.begin(), title.end(), screen.Pixels()));

  Key(vk::Escape);
  EXPECT_FALSE(game->Ended());
  EXPECT_EQ(form().OptionsMenu(), nullptr);
  EXPECT_EQ(form().Controls.Focused(), &form().Edit1);
  // An unchanged title is not presented again, but here the last frame shown held the options, so
  // exactly one new frame must be presented.
  const size_t presented = backend().PresentCount();
  game->RunFrame();
  EXPECT_EQ(backend().PresentCount(), presented + 1);
  EXPECT_TRUE(std::equal(title.begin(), title.end(), screen.Pixels()));

  // Closed from a controller (up to the last row, "返回", and the button), with no event at all:
  // the title is still drawn again.
  Key(kOptionsKey);
  game->RunFrame();
  // Controller states take effect in a frame, so each one set is followed by RunFrame. One Up
  // reaches the last row, the empty state releases it, and Bomb then arrives as a new press.
  TControllerState pad;
  pad.Up = true;
  backend().SetControllers({pad});
  game->RunFrame();
  backend().SetControllers({TControllerState{}});
  game->RunFrame();
  pad = {};
  pad.Bomb = true;
  backend().SetControllers({pad});
  game->RunFrame();
  ASSERT_EQ(form().OptionsMenu(), nullptr);
  // The frame before this one closed the options; the title is compared after one more frame has
  // drawn it.
  game->RunFrame();
  EXPECT_TRUE(std::equal(title.begin(), title.end(), screen.Pixels()));

  // Esc on the title itself still ends the program.
  Key(vk::Escape);
  EXPECT_TRUE(game->Ended());
}

}  // namespace
}  // namespace bb
