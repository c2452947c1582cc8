// The input snapshot: single keys by code and the controllers as they were at the last update,
// and nothing at all while the window is in the background.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/keys.h"

namespace bb {
namespace {

// Drives TInput through a headless backend: a test sets keys or controllers on the backend, calls
// Update, and reads the result back from the snapshot. Changes made on the backend after an Update
// stay unseen until the next one. Window activity arrives as an event, which a test takes out with
// WaitEvent before it updates again.
class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(backend) {}

  void Hold(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) backend.SetKey(key, true);
    input.Update();
  }

  // Declared before input, which is constructed from it: members are built in declaration order
  // and destroyed in reverse.
  THeadlessBackend backend;
  TInput input;
};

TEST_F(InputTest, KeyDownAnswersOnlyForCodesOneTo255) {
  backend.SetKey(0, true);
  backend.SetKey(1, true);
  backend.SetKey(255, true);
  backend.SetKey(vk::Letter('A'), true);
  input.Update();
  // Key 0 is held on the backend and must still read as up. The codes past 255 catch truncation to
  // eight bits: 65 + 256 would become 65, which is held.
  struct {
    int code;
    bool down;
  } const cases[] = {{-1, false}, {0, false},   {1, true},    {65, true},        {66, false},
                     {255, true}, {256, false}, {257, false}, {65 + 256, false}, {100000, false}};
  for (const auto& c : cases) EXPECT_EQ(input.KeyDown(c.code), c.down) << "code " << c.code;
}

TEST_F(InputTest, TheSnapshotHoldsUntilTheNextUpdate) {
  Hold({vk::Up});
  backend.SetKey(vk::Up, false);
  backend.SetKey(vk::Down, true);
  TControllerState pad;
  pad.Left = true;
  backend.SetControllers({pad});
  EXPECT_TRUE(input.KeyDown(vk::Up));
  EXPECT_TRUE(input.Controllers().empty());
  input.Update();
  EXPECT_FALSE(input.KeyDown(vk::Up));
  EXPECT_TRUE(input.KeyDown(vk::Down));
  ASSERT_EQ(input.Controllers().size(), 1u);
  EXPECT_EQ(input.Controllers()[0], pad);
}

TEST_F(InputTest, ControllersKeepTheOrderTheyWereAttachedIn) {
  TControllerState first, second;
  first.Up = true;
  second.Down = true;
  backend.SetControllers({first, second});
  input.Update();
  ASSERT_EQ(input.Controllers().size(), 2u);
  EXPECT_EQ(input.Controllers()[0], first);
  EXPECT_EQ(input.Controllers()[1], second);
}

TEST_F(InputTest, NothingIsDownWhileTheWindowIsInactive) {
  TControllerState pad;
  pad.Up = true;
  backend.SetControllers({pad});
  Hold({vk::Down, vk::Space});
  // Proves the key was in the snapshot, so that its absence below comes from the window going
  // inactive.
  ASSERT_TRUE(input.KeyDown(vk::Down));

  TEvent event;
  backend.PushActive(false);
  ASSERT_TRUE(backend.WaitEvent(event, 0));
  input.Update();
  EXPECT_FALSE(input.KeyDown(vk::Down));
  EXPECT_TRUE(input.Controllers().empty());

  // Back in front, the keys still held count again.
  backend.PushActive(true);
  ASSERT_TRUE(backend.WaitEvent(event, 0));
  input.Update();
  EXPECT_TRUE(input.KeyDown(vk::Down));
  EXPECT_TRUE(input.KeyDown(vk::Space));
  EXPECT_EQ(input.Controllers().size(), 1u);
}

TEST_F(InputTest, ClearForgetsTheSnapshot) {
  TControllerState pad;
  pad.Left = true;
  backend.SetControllers({pad});
  Hold({vk::Space});
  // No Update follows, because the backend still holds Space and the controller.
  input.Clear();
  EXPECT_FALSE(input.KeyDown(vk::Space));
  EXPECT_TRUE(input.Controllers().empty());
}

}  // namespace
}  // namespace bb
