// The menu panels' controls: each push of a controller moves a panel once however long it is
// held, controller by controller, and the keys that move every panel.
#include "app/menu_panel.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace bb {
namespace {

using M = TMenuMove;

TEST(MenuPanelTest, EachPushOfAControllerMovesOnce) {
  const TControllerState none, up{.Up = true}, bomb{.Bomb = true};
  const TControllerState upAndRight{.Up = true, .Right = true};
  struct TCase {
    const char* What;
    std::vector<TControllerState> Was, Now;
    std::vector<M> Moves;
  };
  const TCase cases[] = {
      {"a push", {none}, {up}, {M::Up}},
      {"held on", {up}, {up}, {}},
      {"let go", {up}, {none}, {}},
      {"another direction while one is held", {up}, {upAndRight}, {M::Right}},
      {"the button", {none}, {bomb}, {M::Activate}},
      {"a controller attached with a push on", {none}, {none, bomb}, {M::Activate}},
      {"two controllers, in their order", {none, none}, {bomb, up}, {M::Activate, M::Up}},
      {"a controller gone", {up, up}, {up}, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(MenuMovesOfPads(c.Was, c.Now), c.Moves) << c.What;
}

TEST(MenuPanelTest, TheKeysThatMoveAPanel) {
  const std::pair<uint16_t, std::optional<M>> cases[] = {
      {vk::Up, M::Up},       {vk::Down, M::Down},           {vk::Left, M::Left},
      {vk::Right, M::Right}, {vk::Return, M::Activate},     {vk::Space, M::Activate},
      {vk::Escape, M::Back}, {uint16_t('A'), std::nullopt}, {vk::F12, std::nullopt},
  };
  for (const auto& [key, move] : cases) EXPECT_EQ(MenuMoveOfKey(key), move) << key;
}

}  // namespace
}  // namespace bb
