#pragma once
// Virtual key codes as the game speaks them (the classic Windows codes).
#include <cstdint>

namespace bb::vk {

constexpr uint16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19;
constexpr uint16_t Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36;
constexpr uint16_t Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
// The main keyboard's "/" key reports the code of its unshifted character.
constexpr uint16_t Slash = 47;
constexpr uint16_t Digit0 = 48;   // ... Digit9 = 57
constexpr uint16_t A = 65;        // ... Z = 90
constexpr uint16_t Numpad0 = 96;  // ... Numpad9 = 105
constexpr uint16_t Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
constexpr uint16_t F1 = 112;  // ... F12 = 123
constexpr uint16_t F12 = 123;

constexpr uint16_t Letter(char c) { return uint16_t(A + (c - 'A')); }
constexpr uint16_t Numpad(int digit) { return uint16_t(Numpad0 + digit); }

}  // namespace bb::vk
