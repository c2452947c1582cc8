#pragma once
// Physical keys to the game's virtual key codes. SDL scancodes are USB HID keyboard usage IDs,
// so this header needs no SDL types: tests give the usage numbers directly.
#include <cstdint>

namespace bb {

// The virtual key code (keys.h) of the key at this scancode, whatever the keyboard layout and
// the NumLock state say; 0 for keys the game has no code for (and for numbers out of range).
uint16_t VirtualKeyFromScancode(int32_t scancode);

}  // namespace bb
