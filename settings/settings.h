#pragma once
// Everything the player can change on the options screen, with the defaults that keep the game
// as it always was.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bot/strength.h"
#include "game/match_rules.h"
#include "settings/bindings.h"

namespace bb {

// How the 800 x 600 picture fills the window or screen; the aspect is always kept.
enum class TScaling : uint8_t { Sharp, Smooth };
// The computer players' default strength (the strengths are the computer player's table).
using bot::TStrength;

inline constexpr int32_t kMaxVolume = 100;
inline constexpr int32_t kMaxInputDelay = 4;

struct TSettings {
  TBindings Bindings = DefaultBindings();
  // Percent of full loudness, 0..kMaxVolume.
  int32_t EffectsVolume = kMaxVolume;
  int32_t MusicVolume = kMaxVolume;
  bool Mute = false;
  bool FullScreen = true;
  TScaling Scaling = TScaling::Sharp;
  TStrength Strength = TStrength::Normal;
  // Ticks a network match waits for the other side's commands, 0..kMaxInputDelay.
  int32_t InputDelay = 2;
  // The rules of the matches started from the title screen.
  TMatchRules Rules;
  // The catalogue the texts are shown from: "auto" (the locale's; the game's own Chinese in the
  // C locale) or a catalogue's name ("en", "zh_CN").
  std::string Language = "auto";
  // Entries of the settings file that this version does not know, kept as written, in order,
  // so that a newer version's settings survive a run of this one.
  std::vector<std::pair<std::string, std::string>> Unknown;

  bool operator==(const TSettings&) const = default;
};

}  // namespace bb
