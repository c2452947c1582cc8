// Commands from the input through the bindings: with the defaults exactly what the game's
// original key reading gave, over every combination of the keys involved and of up to three
// controllers; remapped keys and controllers drive the player they are bound to.
#include "settings/player_input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/input.h"
#include "platform/keys.h"

namespace bb {
namespace {

// The game's original key reading, kept as the yardstick: the first player R F D G and A, or
// the second controller; the second player K J H L, the arrows or the keypad's 8 2 4 6, or the
// first controller's directions, and "/" or the first controller's button.
TPlayerCommand OriginalKeys(const TInput& input, int32_t player) {
  const auto& pads = input.Controllers();
  const auto any = [&](std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys)
      if (input.KeyDown(key)) return true;
    return false;
  };
  TPlayerCommand c;
  if (player == 0) {
    c.Up = any({vk::Letter('R')});
    c.Down = any({vk::Letter('F')});
    c.Left = any({vk::Letter('D')});
    c.Right = any({vk::Letter('G')});
    c.Bomb = any({vk::Letter('A')});
    if (pads.size() >= 2) {
      c.Up = c.Up || pads[1].Up;
      c.Down = c.Down || pads[1].Down;
      c.Left = c.Left || pads[1].Left;
      c.Right = c.Right || pads[1].Right;
      c.Bomb = c.Bomb || pads[1].Bomb;
    }
    return c;
  }
  const bool pad = !pads.empty();
  c.Up = any({vk::Letter('K'), vk::Up, vk::Numpad(8)}) || (pad && pads[0].Up);
  c.Down = any({vk::Letter('J'), vk::Down, vk::Numpad(2)}) || (pad && pads[0].Down);
  c.Left = any({vk::Letter('H'), vk::Left, vk::Numpad(4)}) || (pad && pads[0].Left);
  c.Right = any({vk::Letter('L'), vk::Right, vk::Numpad(6)}) || (pad && pads[0].Right);
  c.Bomb = any({vk::Slash}) || (pad && pads[0].Bomb);
  return c;
}

TControllerState PadFromBits(unsigned bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

class PlayerInputTest : public ::testing::Test {
 protected:
  PlayerInputTest() : input(backend) {}

  void Hold(const std::vector<uint16_t>& keys, std::vector<TControllerState> pads = {}) {
    for (int key = 0; key < 256; ++key) backend.SetKey(uint16_t(key), false);
    for (const uint16_t key : keys) backend.SetKey(key, true);
    backend.SetControllers(std::move(pads));
    input.Update();
  }

  // Both players' commands agree with the original reading; the first difference is reported.
  ::testing::AssertionResult SameAsToday() {
    const auto commands = ReadCommands(input, DefaultBindings());
    for (int32_t set = 0; set < 2; ++set) {
      const TPlayerCommand today = OriginalKeys(input, set);
      if (commands[size_t(set)] != today)
        return ::testing::AssertionFailure()
               << "player " << set + 1 << ": bits " << int(commands[size_t(set)].Bits())
               << ", today " << int(today.Bits());
    }
    return ::testing::AssertionSuccess();
  }

  THeadlessBackend backend;
  TInput input;
};

TEST_F(PlayerInputTest, DefaultsReadEveryCombinationOfTheGamesKeysAsToday) {
  // Every key either player uses today, plus keys of the form's table that steer nobody.
  const std::vector<uint16_t> keys = {
      vk::Letter('R'), vk::Letter('F'), vk::Letter('D'), vk::Letter('G'), vk::Letter('A'),
      vk::Up,          vk::Down,        vk::Left,        vk::Right,       vk::Slash,
      vk::Letter('K'), vk::Letter('J'), vk::Letter('H'), vk::Letter('L'), vk::Numpad(8),
      vk::Numpad(2),   vk::Numpad(4),   vk::Numpad(6),   vk::Space,       vk::Return,
  };
  for (uint32_t mask = 0; mask < (1u << keys.size()); ++mask) {
    std::vector<uint16_t> held;
    for (size_t i = 0; i < keys.size(); ++i)
      if (mask & (1u << i)) held.push_back(keys[i]);
    Hold(held);
    ASSERT_TRUE(SameAsToday()) << "key mask " << mask;
  }
}

TEST_F(PlayerInputTest, DefaultsReadEveryKeyCodeAloneAsToday) {
  for (int key = 0; key < 256; ++key) {
    Hold({uint16_t(key)});
    ASSERT_TRUE(SameAsToday()) << "key " << key;
  }
}

TEST_F(PlayerInputTest, DefaultsReadEveryStateOfUpToThreeControllersAsToday) {
  // With no key, with each player's bomb key, and with one direction key of each player.
  const std::vector<std::vector<uint16_t>> keySets = {
      {}, {vk::Letter('A'), vk::Slash}, {vk::Letter('R'), vk::Down}};
  for (const auto& keys : keySets)
    for (size_t count = 0; count <= 3; ++count)
      for (unsigned bits = 0; bits < (1u << (5 * count)); ++bits) {
        std::vector<TControllerState> pads;
        for (size_t pad = 0; pad < count; ++pad) pads.push_back(PadFromBits(bits >> (5 * pad)));
        Hold(keys, pads);
        ASSERT_TRUE(SameAsToday()) << count << " controllers, bits " << bits;
      }
}

TEST_F(PlayerInputTest, KeySetsThreeAndFourReadTheirOwnKeysAloneAndNoController) {
  const TBindings b = DefaultBindings();
  for (int key = 0; key < 256; ++key) {
    Hold({uint16_t(key)}, {PadFromBits(31), PadFromBits(31), PadFromBits(31), PadFromBits(31)});
    const auto commands = ReadCommands(input, b);
    for (size_t set = 2; set < kPlayerCount; ++set) {
      uint8_t bits = 0;
      for (const TAction action : kActions)
        if (b.Players[set][action].front() == key) bits |= uint8_t(1u << size_t(action));
      ASSERT_EQ(commands[set].Bits(), bits) << "key " << key << ", set " << set + 1;
    }
  }
}

TEST_F(PlayerInputTest, NothingIsReadWhileTheWindowIsInTheBackground) {
  backend.PushActive(false);
  TEvent event;
  while (backend.WaitEvent(event, 0)) {
  }
  Hold({vk::Letter('R'), vk::Up}, {PadFromBits(31), PadFromBits(31)});
  const auto commands = ReadCommands(input, DefaultBindings());
  EXPECT_EQ(commands[0], TPlayerCommand{});
  EXPECT_EQ(commands[1], TPlayerCommand{});
}

TEST_F(PlayerInputTest, RemappedKeysAndControllersDriveThePlayerTheyAreBoundTo) {
  TBindings b = DefaultBindings();
  ASSERT_EQ(BindKey(b, 0, TAction::Up, vk::Letter('W')), TBindResult::Bound);
  ASSERT_EQ(SetKeys(b, 1, TAction::Bomb, {vk::Space, vk::Numpad(0)}), TBindResult::Bound);
  ASSERT_EQ(SetKeys(b, 0, TAction::Bomb, {}), TBindResult::Bound);
  ASSERT_EQ(SetController(b, 1, kNoController), TBindResult::Bound);
  ASSERT_EQ(SetController(b, 0, 1), TBindResult::Bound);

  const TPlayerCommand none{}, up{true, false, false, false, false},
      bomb{false, false, false, false, true};
  struct {
    std::vector<uint16_t> keys;
    std::vector<TControllerState> pads;
    TPlayerCommand one, two;
  } const cases[] = {
      {{vk::Letter('W')}, {}, up, none},
      {{vk::Letter('R')}, {}, none, none},  // replaced by W
      {{vk::Letter('A')}, {}, none, none},  // player one has no bomb key now
      {{vk::Space}, {}, none, bomb},
      {{vk::Numpad(0)}, {}, none, bomb},
      {{vk::Slash}, {}, none, none},
      {{vk::Up}, {}, none, up},                             // player two's other keys stay
      {{}, {PadFromBits(1)}, up, none},                     // the first controller is player one's
      {{}, {PadFromBits(0), PadFromBits(16)}, none, none},  // and the second nobody's
  };
  for (const auto& c : cases) {
    Hold(c.keys, c.pads);
    const auto commands = ReadCommands(input, b);
    EXPECT_EQ(commands[0], c.one) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(commands[1], c.two) << ::testing::PrintToString(c.keys);
  }
}

}  // namespace
}  // namespace bb
