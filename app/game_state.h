#pragma once
// The state the window shows, as FGameState reads it: the screen on top of its stack.
#include <cstdint>

namespace bb {

enum : uint8_t { kStateTitle = 0, kStatePlaying = 1, kStateResult = 2 };

}  // namespace bb
