#pragma once
// The two default key sets: what a player's keys and controller ask for in the frame's input
// snapshot, as the player's command for the tick.
#include <cstdint>

#include "game/player_command.h"
#include "platform/input.h"

namespace bb {

// Key codes of the first control set and the second set's bomb key.
constexpr int kKeyUp1 = 82;     // R
constexpr int kKeyDown1 = 70;   // F
constexpr int kKeyLeft1 = 68;   // D
constexpr int kKeyRight1 = 71;  // G
constexpr int kKeyBomb1 = 65;   // A
constexpr int kKeyBomb2 = 47;   // "/" of the main keyboard

// Control set 0: R F D G and A, or the second controller. Control set 1: input states 0..3
// (keys and the first controller's directions) and "/", or the first controller's button.
// Any other set holds nothing.
TPlayerCommand ReadControls(const TInput& input, int32_t controlSet);

}  // namespace bb
