#pragma once
// Key names as people write them in input scripts, replays and settings ("R", "Up", "Slash",
// "KP8", "F1"), and back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bb {

// The key code of a key name ("R", "Up", "Slash", "KP8", "F1", "VK186"), letter case ignored;
// nothing for a name no key has.
std::optional<uint16_t> KeyFromName(std::string_view name);
// The name of a key code 1..255 as KeyFromName reads it back ("VK<code>" where no better one).
std::string KeyName(uint16_t code);

}  // namespace bb
