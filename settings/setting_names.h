#pragma once
// The settings by name, as the settings file and `bangbang-tool settings` spell them:
// "keys.player1.up" = "R", "sound.effects" = "80", "display.mode" = "window", ...
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "settings/settings.h"

namespace bb {

// A setting name this version does not know, or a value a setting cannot take.
BB_DECLARE_ERROR(ESettingsError, Exception)

// Every setting's name, in the file's order.
const std::vector<std::string>& SettingNames();
bool IsSettingName(std::string_view name);

// The value as the file writes it. Throws ESettingsError for an unknown name.
std::string GetSetting(const TSettings& settings, std::string_view name);
// Sets one setting from its text. Throws ESettingsError (settings unchanged) for an unknown
// name, a value the setting cannot take, or a key or controller another player or action has.
void SetSetting(TSettings& settings, std::string_view name, std::string_view value);

// The keys of a key list value ("Up K KP8": names as input scripts write them, separated by
// spaces or commas; "none" for no key); nothing when a name is no key's.
std::optional<std::vector<uint16_t>> ParseKeyList(std::string_view value);
std::string FormatKeyList(const std::vector<uint16_t>& keys);

}  // namespace bb
