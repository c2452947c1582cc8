// Scancode -> virtual key code. Keys are mapped by position, not by the character the layout
// puts on them: player controls stay where they are on any layout, and the keypad gives its
// digit codes with NumLock off too.
#include "platform/sdl_keymap.h"

#include <SDL2/SDL_scancode.h>

#include <array>

#include "platform/keys.h"

namespace bb {
namespace {

struct TKeyPair {
  SDL_Scancode Scancode;
  uint16_t Key;
};

// Keys outside the runs of letters, digits, F-keys and keypad digits. Punctuation keys give
// the classic codes of a US keyboard, except "/", whose code is its character.
constexpr TKeyPair kSingles[] = {
    {SDL_SCANCODE_RETURN, vk::Return},
    {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_PAGEUP, vk::Prior},
    {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_LEFT, vk::Left},
    {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_LSHIFT, vk::Shift},
    {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, vk::Control},
    {SDL_SCANCODE_LALT, vk::Menu},
    {SDL_SCANCODE_RALT, vk::Menu},
    {SDL_SCANCODE_SLASH, vk::Slash},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract},
    {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

constexpr std::array<uint16_t, SDL_NUM_SCANCODES> BuildTable() {
  std::array<uint16_t, SDL_NUM_SCANCODES> table{};
  for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = uint16_t(vk::A + i);
  // The digit row runs 1 .. 9, 0; so does the keypad.
  for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = uint16_t(vk::Digit0 + 1 + i);
  table[SDL_SCANCODE_0] = vk::Digit0;
  for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_KP_1 + i] = vk::Numpad(1 + i);
  table[SDL_SCANCODE_KP_0] = vk::Numpad0;
  for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = uint16_t(vk::F1 + i);
  for (const TKeyPair& pair : kSingles) table[pair.Scancode] = pair.Key;
  return table;
}

constexpr auto kTable = BuildTable();

}  // namespace

uint16_t VirtualKeyFromScancode(int32_t scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return kTable[size_t(scancode)];
}

}  // namespace bb
