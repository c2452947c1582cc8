// The input snapshot: single keys by code, the state set built from the assignment table and
// the first controller, and nothing at all while the window is in the background.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/keys.h"

namespace bb {
namespace {

// Checks how keys and controllers held in a headless backend become the input snapshot. A test
// sets the backend's state, calls Update to take it in, and then reads single keys, lit states and
// controllers from the input object. Changes to the backend stay unseen until the next Update. The
// assignments made in the constructor give the state numbers that the expectations use: 0 to 3 for
// up, down, left and right, and 35 for a state with a single key.
class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(backend) {
    // A second player's table: four directions, three keys each, one state with a single key.
    input.Assigns[0] = {vk::Up, vk::Numpad(8), vk::Letter('K')};
    input.Assigns[1] = {vk::Down, vk::Numpad(5), vk::Letter('J')};
    input.Assigns[2] = {vk::Left, vk::Numpad(4), vk::Letter('H')};
    input.Assigns[3] = {vk::Right, vk::Numpad(6), vk::Letter('L')};
    input.Assigns[35] = {vk::Space, 0, 0};
  }

  // Keys pressed earlier stay down, since this adds to them and releases none; a test that needs a
  // clean start must release them itself.
  void Hold(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) backend.SetKey(key, true);
    input.Update();
  }

  // The states come out in ascending order, so expected lists must be written that way.
  std::vector<size_t> PressedStates() const {
    std::vector<size_t> on;
    for (size_t state = 0; state < TInput::kStateCount; ++state)
      if (input.Pressed().test(state)) on.push_back(state);
    return on;
  }

  // The backend has to be declared before the input object, which receives it in its constructor;
  // members are built in the order of declaration.
  THeadlessBackend backend;
  TInput input;
};

TEST_F(InputTest, AStateIsOnWhileAnyOfItsKeysIsDown) {
  struct {
    std::initializer_list<uint16_t> keys;
    std::vector<size_t> states;
  } const cases[] = {
      {{}, {}},
      {{vk::Up}, {0}},
      {{vk::Numpad(8)}, {0}},
      {{vk::Letter('K')}, {0}},
      {{vk::Up, vk::Letter('K')}, {0}},
      {{vk::Letter('J'), vk::Left}, {1, 2}},
      {{vk::Numpad(6), vk::Space}, {3, 35}},
      {{vk::Letter('A'), vk::Numpad(0), vk::Return}, {}},  // keys nobody assigned
  };
  for (const auto& c : cases) {
    // Hold releases nothing, so without this loop the keys of one case would still be down in the
    // next.
    for (uint16_t key = 0; key < 256; ++key) backend.SetKey(key, false);
    Hold(c.keys);
    EXPECT_EQ(PressedStates(), c.states) << "case with " << c.keys.size() << " keys";
  }
}

TEST_F(InputTest, KeyDownAnswersOnlyForCodesOneTo255) {
  backend.SetKey(0, true);  // code 0 means "no key" in the table: it never lights a state
  backend.SetKey(1, true);
  backend.SetKey(255, true);
  backend.SetKey(vk::Letter('A'), true);
  input.Update();
  // The codes 256, 257 and 321 (65 + 256) would turn into 0, 1 and 65 if cut to eight bits; the
  // last two would then be reported as down.
  struct {
    int code;
    bool down;
  } const cases[] = {{-1, false}, {0, false},   {1, true},    {65, true},        {66, false},
                     {255, true}, {256, false}, {257, false}, {65 + 256, false}, {100000, false}};
  for (const auto& c : cases) EXPECT_EQ(input.KeyDown(c.code), c.down) << "code " << c.code;
  EXPECT_TRUE(PressedStates().empty()) << "unused table slots (code 0) must stay off";
}

TEST_F(InputTest, AssignedCodesAbove255AreNeverDown) {
  // Cut to eight bits this code would equal Space, and holding Space would light state 4 along
  // with 35.
  input.Assigns[4] = {uint16_t(256 + vk::Space), 0, 0};
  Hold({vk::Space});
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{35}));
}

TEST_F(InputTest, TheSnapshotHoldsUntilTheNextUpdate) {
  Hold({vk::Up});
  backend.SetKey(vk::Up, false);
  backend.SetKey(vk::Down, true);
  EXPECT_TRUE(input.KeyDown(vk::Up));
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{0}));
  input.Update();
  EXPECT_FALSE(input.KeyDown(vk::Up));
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{1}));
}

TEST_F(InputTest, OnlyTheFirstControllerSteersTheFourDirectionStates) {
  TControllerState first;
  first.Up = true;
  first.Right = true;
  first.Bomb = true;  // buttons light no state
  TControllerState second;
  second.Down = true;
  second.Left = true;
  backend.SetControllers({first, second});
  input.Update();
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{0, 3}));
  ASSERT_EQ(input.Controllers().size(), 2u);
  // The second controller is still reported in full, although it lights no state.
  EXPECT_EQ(input.Controllers()[1], second);

  // Keys and the controller add up.
  backend.SetKey(vk::Letter('J'), true);
  input.Update();
  // State 1 comes from the J key here; the second controller's Down had no effect in the check
  // before.
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{0, 1, 3}));

  // Swapping the two shows that the place in the list decides, not the controller: down and left
  // now give states 1 and 2.
  backend.SetControllers({second, first});
  backend.SetKey(vk::Letter('J'), false);
  input.Update();
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{1, 2}));
}

TEST_F(InputTest, NothingIsDownWhileTheWindowIsInactive) {
  TControllerState pad;
  pad.Up = true;
  backend.SetControllers({pad});
  Hold({vk::Down, vk::Space});
  // State 0 comes from the controller, 1 and 35 from the keys, so both sources are known to work
  // before the window goes inactive.
  ASSERT_EQ(PressedStates(), (std::vector<size_t>{0, 1, 35}));

  TEvent event;
  backend.PushActive(false);
  ASSERT_TRUE(backend.WaitEvent(event, 0));
  input.Update();
  EXPECT_FALSE(input.KeyDown(vk::Down));
  EXPECT_TRUE(PressedStates().empty());
  EXPECT_TRUE(input.Controllers().empty());

  // Back in front, the keys still held count again.
  backend.PushActive(true);
  ASSERT_TRUE(backend.WaitEvent(event, 0));
  input.Update();
  EXPECT_TRUE(input.KeyDown(vk::Down));
  EXPECT_EQ(PressedStates(), (std::vector<size_t>{0, 1, 35}));
}

TEST_F(InputTest, ClearForgetsTheSnapshot) {
  TControllerState pad;
  pad.Left = true;
  backend.SetControllers({pad});
  Hold({vk::Space});
  // No Update follows, so the backend still holds Space and the controller while the snapshot is
  // already empty.
  input.Clear();
  EXPECT_FALSE(input.KeyDown(vk::Space));
  EXPECT_TRUE(PressedStates().empty());
  EXPECT_TRUE(input.Controllers().empty());
}

}  // namespace
}  // namespace bb
