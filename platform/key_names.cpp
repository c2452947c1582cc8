/*
 * Translates key names to virtual key codes and back. Reading ignores ASCII letter case and tries
 * the patterns first (a letter or digit, KP, F and VK with a number), then the name table, then
 * the aliases. Writing uses the same patterns and name table but not the aliases, so "Enter" is
 * read and comes back as "Return".
 */
#include "platform/key_names.h"

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/numbers.h"

namespace bb {

namespace {

struct TKeyNameEntry {
  uint16_t Code;
  const char* Name;
};

// The names written for keys; letters and digits are their own names, the rest below.
constexpr TKeyNameEntry kKeyNames[] = {
    {vk::Back, "Backspace"},
    {vk::Tab, "Tab"},
    {vk::Return, "Return"},
    {vk::Shift, "Shift"},
    {vk::Control, "Ctrl"},
    {vk::Menu, "Alt"},
    {19, "Pause"},
    {20, "CapsLock"},
    {vk::Escape, "Escape"},
    {vk::Space, "Space"},
    {vk::Prior, "PageUp"},
    {vk::Next, "PageDown"},
    {vk::End, "End"},
    {vk::Home, "Home"},
    {vk::Left, "Left"},
    {vk::Up, "Up"},
    {vk::Right, "Right"},
    {vk::Down, "Down"},
    {44, "PrintScreen"},
    {vk::Insert, "Insert"},
    {vk::Delete, "Delete"},
    {vk::Slash, "Slash"},
    {91, "LWin"},
    {92, "RWin"},
    {93, "Apps"},
    {vk::Multiply, "KPMultiply"},
    {vk::Add, "KPAdd"},
    {vk::Subtract, "KPSubtract"},
    {vk::Decimal, "KPDecimal"},
    {vk::Divide, "KPDivide"},
    {144, "NumLock"},
    {145, "ScrollLock"},
    {186, "Semicolon"},
    {187, "Equals"},
    {188, "Comma"},
    {189, "Minus"},
    {190, "Period"},
    {192, "Grave"},
    {219, "LeftBracket"},
    {220, "Backslash"},
    {221, "RightBracket"},
    {222, "Apostrophe"},
    {226, "OEM102"},
};

// Other spellings people type.
constexpr TKeyNameEntry kKeyAliases[] = {
    {vk::Return, "Enter"},    {vk::Escape, "Esc"},  {vk::Back, "Back"},
    {vk::Control, "Control"}, {vk::Prior, "Prior"}, {vk::Next, "Next"},
};

}  // namespace

std::optional<uint16_t> KeyFromName(std::string_view name) {
  const std::string lower = files::AsciiLower(std::string(name));
  if (lower.size() == 1) {
    const char c = lower[0];
    if (c >= 'a' && c <= 'z') return vk::Letter(char(c - 'a' + 'A'));
    if (c >= '0' && c <= '9') return uint16_t(vk::Digit0 + (c - '0'));
  }
  if (lower.size() == 3 && lower.starts_with("kp") && lower[2] >= '0' && lower[2] <= '9')
    return vk::Numpad(lower[2] - '0');
  if (lower.size() >= 2 && lower[0] == 'f') {
    // "f5" parses 5 and gives F1 + 4. A lone "f" was already taken as a letter, and "f01" or "f13"
    // falls through to the tables.
    const auto n = ParseWhole<int32_t>(std::string_view(lower).substr(1));
    if (n && *n >= 1 && *n <= 12 && lower[1] != '0') return uint16_t(vk::F1 + *n - 1);
  }
  if (lower.starts_with("vk")) {
    const auto n = ParseWhole<int32_t>(std::string_view(lower).substr(2));
    // Accepts what KeyName writes for a nameless code, within 1 to 255: "VK200" gives 200, while
    // "VK0", "VK065" and "VK256" are refused.
    if (n && *n >= 1 && *n <= 255 && lower[2] != '0') return uint16_t(*n);
  }
  // The tables hold mixed-case names, so each one is lowered before it is compared with the
  // lowered input.
  for (const auto& entry : kKeyNames)
    if (files::AsciiLower(entry.Name) == lower) return entry.Code;
  for (const auto& entry : kKeyAliases)
    if (files::AsciiLower(entry.Name) == lower) return entry.Code;
  return std::nullopt;
}

std::string KeyName(uint16_t code) {
  if (code >= vk::A && code < vk::A + 26) return std::string(1, char('A' + (code - vk::A)));
  if (code >= vk::Digit0 && code < vk::Digit0 + 10)
    return std::string(1, char('0' + (code - vk::Digit0)));
  if (code >= vk::Numpad0 && code < vk::Numpad0 + 10)
    return "KP" + std::to_string(code - vk::Numpad0);
  // Counts from one: the code four above F1 is written "F5".
  if (code >= vk::F1 && code <= vk::F12) return "F" + std::to_string(code - vk::F1 + 1);
  for (const auto& entry : kKeyNames)
    if (entry.Code == code) return entry.Name;
  // Every code gets some text, even 0 or one above 255, though KeyFromName does not read those two
  // back.
  return "VK" + std::to_string(code);
}

}  // namespace bb
