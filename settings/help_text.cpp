/*
 * Turns key codes and actions into the text shown to players. KeyLabel prefers the short table of
 * labels and falls back on KeyName; KeyHelpLine joins these labels with the translated action
 * names, reading the bindings afresh on each call, so a rebound key shows in the next line built.
 */
#include "settings/help_text.h"

#include "platform/key_names.h"
#include "platform/keys.h"
#include "texts/texts.h"

namespace bb {

namespace {

struct TKeyLabel {
  uint16_t Key;
  const char* Label;
};

// Keys whose picture says more than their name; the rest show their name.
constexpr TKeyLabel kLabels[] = {
    {vk::Up, "↑"},
    {vk::Down, "↓"},
    {vk::Left, "←"},
    {vk::Right, "→"},
    {vk::Slash, "/"},
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
    // Short enough for a seat's card.
    {vk::Prior, "PgUp"},
    {vk::Next, "PgDn"},
    {vk::Insert, "Ins"},
    {vk::Delete, "Del"},
};

// Indexed by the value of TAction, so the order must follow the enum.
constexpr TTextId kActionLabels[kActionCount] = {TTextId::ActionUp, TTextId::ActionDown,
                                                 TTextId::ActionLeft, TTextId::ActionRight,
                                                 TTextId::ActionBomb};

}  // namespace

std::string KeyLabel(uint16_t key) {
  for (const TKeyLabel& label : kLabels)
    if (label.Key == key) return label.Label;
  return KeyName(key);
}

std::string ActionLabel(TAction action) { return std::string(Text(kActionLabels[size_t(action)])); }

std::string KeyHelpLine(const TBindings& bindings) {
  std::string line;
  // Only the first two seats are named, whatever the other two have bound.
  for (size_t player = 0; player < kClassicPlayers; ++player) {
    line += (player ? "  " : "") + Text(TTextId::HelpPlayerKeys, {std::to_string(player + 1)});
    for (const TAction action : kActions) {
      const auto& keys = bindings.Players[player][action];
      // front() needs a key to be there, so an action without keys takes the NoKey text instead.
      line += " " + ActionLabel(action) + "(" +
              (keys.empty() ? std::string(Text(TTextId::NoKey)) : KeyLabel(keys.front())) + ")";
    }
  }
  return line;
}

}  // namespace bb
