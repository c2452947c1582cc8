/*
 * Turns key codes and bindings into the text shown to players. KeyHelpLine walks both players and
 * their actions and passes the first key of each to KeyLabel, which prefers a symbol from kLabels
 * and otherwise asks KeyName.
 */
#include "settings/help_text.h"

#include "platform/key_names.h"
#include "platform/keys.h"

namespace bb {

namespace {

struct TKeyLabel {
  uint16_t Key;
  const char* Label;
};

// Keys whose picture says more than their name; the rest show their name.
constexpr TKeyLabel kLabels[] = {
    {vk::Up, "↑"}, {vk::Down, "↓"}, {vk::Left, "←"}, {vk::Right, "→"}, {vk::Slash, "/"},
    {186, ";"},    {187, "="},      {188, ","},      {189, "-"},       {190, "."},
    {192, "`"},    {219, "["},      {220, "\\"},     {221, "]"},       {222, "'"},
};

// Indexed by TAction's value, so it must keep the enum's order.
constexpr const char* kActionLabels[kActionCount] = {"上", "下", "左", "右", "放雷"};

}  // namespace

std::string KeyLabel(uint16_t key) {
  for (const TKeyLabel& label : kLabels)
    if (label.Key == key) return label.Label;
  return KeyName(key);
}

std::string KeyHelpLine(const TBindings& bindings) {
  std::string line;
  for (size_t player = 0; player < kPlayerCount; ++player) {
    // Two spaces part the second player from the first; the number shown is the index plus one.
    line += (player ? "  P" : "P") + std::to_string(player + 1) + "按键:";
    for (const TAction action : kActions) {
      const auto& keys = bindings.Players[player][action];
      line += std::string(" ") + kActionLabels[size_t(action)] + "(" +
              (keys.empty() ? "无" : KeyLabel(keys.front())) + ")";
    }
  }
  return line;
}

}  // namespace bb
