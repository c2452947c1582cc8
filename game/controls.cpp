#include "game/controls.h"

namespace bb {

TPlayerCommand ReadControls(const TInput& input, int32_t controlSet) {
  TPlayerCommand c;
  const auto& pads = input.Controllers();
  if (controlSet == 0) {
    c.Up = input.KeyDown(kKeyUp1);
    c.Down = input.KeyDown(kKeyDown1);
    c.Left = input.KeyDown(kKeyLeft1);
    c.Right = input.KeyDown(kKeyRight1);
    c.Bomb = input.KeyDown(kKeyBomb1);
    // The first controller already steers the second player through the input states, so a
    // second controller is the one that can play the first player.
    if (pads.size() >= 2) {
      const TControllerState& pad = pads[1];
      c.Up = c.Up || pad.Up;
      c.Down = c.Down || pad.Down;
      c.Left = c.Left || pad.Left;
      c.Right = c.Right || pad.Right;
      c.Bomb = c.Bomb || pad.Bomb;
    }
  } else if (controlSet == 1) {
    const auto& pressed = input.Pressed();
    c.Up = pressed.test(0);
    c.Down = pressed.test(1);
    c.Left = pressed.test(2);
    c.Right = pressed.test(3);
    c.Bomb = input.KeyDown(kKeyBomb2) || (!pads.empty() && pads[0].Bomb);
  }
  return c;
}

}  // namespace bb
