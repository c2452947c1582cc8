#pragma once
// What one player asks for in one tick. The match reads nothing else of a player's wishes:
// the keyboard through a key binding, a game controller, the computer, the network or a replay
// all produce these.
#include <cstdint>

namespace bb {

struct TPlayerCommand {
  bool Up = false, Down = false, Left = false, Right = false;
  bool Bomb = false;

  // The command as five bits (up 1, down 2, left 4, right 8, bomb 16), for replays and the wire.
  constexpr uint8_t Bits() const {
    return uint8_t((Up ? 1 : 0) | (Down ? 2 : 0) | (Left ? 4 : 0) | (Right ? 8 : 0) |
                   (Bomb ? 16 : 0));
  }
  // The command of five bits; higher bits are ignored.
  static constexpr TPlayerCommand FromBits(uint8_t bits) {
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
  }
  bool operator==(const TPlayerCommand&) const = default;
};

}  // namespace bb
