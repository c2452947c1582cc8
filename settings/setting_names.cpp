/*
 * Holds one table that ties each setting's name to a function that writes its value as text and
 * one that reads it from text. The table is built once, on first use, and its order is the one
 * SettingNames gives and FormatSettings writes. GetSetting and SetSetting find the entry by exact
 * name and call it. The parsers throw ESettingsError with a bare reason, which SetSetting
 * completes with the name and the value.
 */
#include "settings/setting_names.h"

#include <algorithm>
#include <functional>

#include "platform/files.h"
#include "platform/key_names.h"
#include "platform/numbers.h"
#include "texts/translation.h"

namespace bb {

namespace {

struct TSettingEntry {
  std::string Name;
  std::function<std::string(const TSettings&)> Get;
  // Throws ESettingsError with the reason the value is refused, the settings unchanged.
  std::function<void(TSettings&, std::string_view)> Set;
};

// Being [[noreturn]], it lets the parsers end in a refusal without a return value after it.
[[noreturn]] void Refuse(std::string_view reason) { throw ESettingsError(std::string(reason)); }

std::string Lower(std::string_view text) { return files::AsciiLower(std::string(text)); }

// Both ends of the range are accepted; text that is no whole number and a number out of range get
// the same reason. For 0..4, "5" is refused with "a whole number 0..4 is wanted".
int32_t ParseNumber(std::string_view value, int32_t low, int32_t high) {
  const auto number = ParseWhole<int32_t>(value);
  if (number && *number >= low && *number <= high) return *number;
  Refuse("a whole number " + std::to_string(low) + ".." + std::to_string(high) + " is wanted");
}

bool ParseSwitch(std::string_view value) {
  const std::string v = Lower(value);
  if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
  if (v == "false" || v == "no" || v == "off" || v == "0") return false;
  Refuse("true or false is wanted");
}

// One of names (ignoring letter case), as its index.
template <size_t N>
size_t ParseChoice(std::string_view value, const std::array<const char*, N>& names) {
  // The value is lower-cased but the names are not, so the names themselves must be in lower case
  // to be found.
  const std::string v = Lower(value);
  for (size_t i = 0; i < N; ++i)
    if (v == names[i]) return i;
  // Joins the names for the message: two give "sharp or smooth", three give "easy, normal or
  // hard".
  std::string wanted;
  for (size_t i = 0; i < N; ++i)
    wanted += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
  Refuse(wanted + " is wanted");
}

constexpr std::array<const char*, 2> kModeNames = {"fullscreen", "window"};
// The index of a name is the value of its TScaling, so the two orders must agree.
constexpr std::array<const char*, 2> kScalingNames = {"sharp", "smooth"};
// Taken from the strength table in its order, which must be that of TStrength, since the index is
// cast to it. Name.data() drops the length, so each name must end in a NUL.
constexpr auto kStrengthNames = [] {
  std::array<const char*, bot::kStrengths.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = bot::kStrengths[i].Name.data();
  return names;
}();

std::string PlayerWord(size_t player) { return "player" + std::to_string(player + 1); }

std::string HolderText(const TKeyHolder& holder) {
  return "keys." + PlayerWord(holder.Player) + "." + ActionName(holder.Action);
}

void SetKeysOrRefuse(TSettings& s, size_t player, TAction action, std::string_view value) {
  const auto keys = ParseKeyList(value);
  if (!keys)
    Refuse(
        "key names as input scripts write them (\"R\", \"Up\", \"KP8\", \"Slash\") or none are "
        "wanted");
  // Filled in by SetKeys for the Taken case, to name in the message the setting that has the key,
  // such as "keys.player2.up".
  TKeyHolder holder;
  switch (SetKeys(s.Bindings, player, action, *keys, &holder)) {
    case TBindResult::Bound:
      return;
    case TBindResult::Taken:
      Refuse("a key of it is already bound to " + HolderText(holder));
    case TBindResult::Reserved:
      Refuse("Esc, Enter, F12, P and Pause are the game's own keys");
    case TBindResult::Invalid:
      Refuse("a key is named twice");
  }
}

// A rule as the rules' own text form writes it ("time=90" gives "90").
std::string RuleText(const TMatchRules& rules, std::string_view rule) {
  // The added commas let the first and the last rule be found like the others, and keep a rule
  // from matching the end of a longer name. In ",rounds=2,time=90," the key ",time=" is found at
  // 9, the value starts at 15 and the next comma is at 17, which leaves "90". The rule must be one
  // that FormatMatchRules writes.
  const std::string text = "," + FormatMatchRules(rules) + ",";
  const std::string key = "," + std::string(rule) + "=";
  const size_t at = text.find(key) + key.size();
  return text.substr(at, text.find(',', at) - at);
}

// The rules.* settings, named and read as the rules' own text form names and reads them (the
// command line's --rules): one rule set, the others kept.
template <auto Field>
TSettingEntry RuleEntry(const std::string& rule) {
  return {"rules." + rule, [=](const TSettings& s) { return RuleText(s.Rules, rule); },
          [=](TSettings& s, std::string_view v) {
            // A comma separates rules in that text form: "90,rounds=3" would be read as two rules,
            // and the second would be dropped without a word, as one field is copied below.
            if (v.find(',') != std::string_view::npos) Refuse("one value is wanted");
            try {
              // The text is parsed into a rule set of its own, so nothing is assigned when parsing
              // throws. ERulesError is turned into ESettingsError, the type SetSetting catches.
              s.Rules.*Field = ParseMatchRules(rule + "=" + Lower(v)).*Field;
            } catch (const ERulesError& e) {
              Refuse(e.what());
            }
          }};
}

void AddRuleEntries(std::vector<TSettingEntry>& entries) {
  entries.push_back(RuleEntry<&TMatchRules::RoundsToWin>("rounds"));
  entries.push_back(RuleEntry<&TMatchRules::TimeLimitS>("time"));
  entries.push_back(RuleEntry<&TMatchRules::SuddenDeath>("sudden_death"));
  entries.push_back(RuleEntry<&TMatchRules::HitPointCap>("hp_cap"));
  entries.push_back(RuleEntry<&TMatchRules::PowerUpsHeal>("heal"));
  entries.push_back(RuleEntry<&TMatchRules::EqualStarts>("equal_starts"));
  entries.push_back(RuleEntry<&TMatchRules::PowerUps>("powerups"));
}

std::vector<TSettingEntry> MakeEntries() {
  // Settings with a common prefix must stay next to each other, because FormatSettings writes a
  // group's heading whenever the prefix changes. The lambdas capture by copy: they outlive the
  // loop variables and this function.
  std::vector<TSettingEntry> entries;
  for (size_t player = 0; player < kPlayerCount; ++player)
    for (const TAction action : kActions)
      entries.push_back(
          {"keys." + PlayerWord(player) + "." + ActionName(action),
           [=](const TSettings& s) { return FormatKeyList(s.Bindings.Players[player][action]); },
           [=](TSettings& s, std::string_view v) { SetKeysOrRefuse(s, player, action, v); }});
  for (size_t player = 0; player < kPlayerCount; ++player)
    entries.push_back({"controller." + PlayerWord(player),
                       [=](const TSettings& s) {
                         const int32_t c = s.Bindings.Players[player].Controller;
                         return c == kNoController ? std::string("none") : std::to_string(c);
                       },
                       [=](TSettings& s, std::string_view v) {
                         const int32_t c =
                             Lower(v) == "none" ? kNoController : ParseNumber(v, 1, kMaxController);
                         if (SetController(s.Bindings, player, c) == TBindResult::Taken)
                           Refuse("another player already has controller " + std::to_string(c));
                       }});
  entries.push_back(
      {"sound.effects", [](const TSettings& s) { return std::to_string(s.EffectsVolume); },
       [](TSettings& s, std::string_view v) { s.EffectsVolume = ParseNumber(v, 0, kMaxVolume); }});
  entries.push_back(
      {"sound.music", [](const TSettings& s) { return std::to_string(s.MusicVolume); },
       [](TSettings& s, std::string_view v) { s.MusicVolume = ParseNumber(v, 0, kMaxVolume); }});
  entries.push_back({"sound.mute",
                     [](const TSettings& s) { return std::string(s.Mute ? "true" : "false"); },
                     [](TSettings& s, std::string_view v) { s.Mute = ParseSwitch(v); }});
  entries.push_back(
      {"display.mode",
       [](const TSettings& s) { return std::string(kModeNames[s.FullScreen ? 0 : 1]); },
       [](TSettings& s, std::string_view v) { s.FullScreen = ParseChoice(v, kModeNames) == 0; }});
  entries.push_back(
      {"display.scaling",
       [](const TSettings& s) { return std::string(kScalingNames[size_t(s.Scaling)]); },
       [](TSettings& s, std::string_view v) {
         s.Scaling = TScaling(ParseChoice(v, kScalingNames));
       }});
  entries.push_back(
      {"computer.strength",
       [](const TSettings& s) { return std::string(kStrengthNames[size_t(s.Strength)]); },
       [](TSettings& s, std::string_view v) {
         s.Strength = TStrength(ParseChoice(v, kStrengthNames));
       }});
  entries.push_back(
      {"network.input_delay", [](const TSettings& s) { return std::to_string(s.InputDelay); },
       [](TSettings& s, std::string_view v) { s.InputDelay = ParseNumber(v, 0, kMaxInputDelay); }});
  AddRuleEntries(entries);
  entries.push_back({"language", [](const TSettings& s) { return s.Language; },
                     [](TSettings& s, std::string_view v) {
                       // Compared as written, without lower-casing, since catalogue names such as
                       // zh_CN hold capitals.
                       if (v != kAutoLanguage && !IsLanguageName(v))
                         Refuse("auto or a catalogue's name (zh_CN, en, ...) is wanted");
                       s.Language = std::string(v);
                     }});
  return entries;
}

const std::vector<TSettingEntry>& Entries() {
  static const std::vector<TSettingEntry> entries = MakeEntries();
  return entries;
}

const TSettingEntry& Entry(std::string_view name) {
  for (const TSettingEntry& entry : Entries())
    if (entry.Name == name) return entry;
  throw ESettingsError("No setting is called \"" + std::string(name) + "\"");
}

}  // namespace

const std::vector<std::string>& SettingNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const TSettingEntry& entry : Entries()) all.push_back(entry.Name);
    return all;
  }();
  return names;
}

bool IsSettingName(std::string_view name) {
  const auto& names = SettingNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string GetSetting(const TSettings& settings, std::string_view name) {
  return Entry(name).Get(settings);
}

void SetSetting(TSettings& settings, std::string_view name, std::string_view value) {
  // Looked up outside the try, so the error for an unknown name passes on as it is. A refused
  // value is reported in full: sound.effects cannot be "200": a whole number 0..100 is wanted.
  const TSettingEntry& entry = Entry(name);
  try {
    entry.Set(settings, value);
  } catch (const ESettingsError& e) {
    throw ESettingsError(entry.Name + " cannot be \"" + std::string(value) + "\": " + e.what());
  }
}

std::optional<std::vector<uint16_t>> ParseKeyList(std::string_view value) {
  std::vector<uint16_t> keys;
  if (Lower(value) == "none") return keys;
  // Runs of separators count as one, so "Up, K" gives the parts 0..2 and 4..5. One unknown name
  // refuses the whole list. A key named twice is kept here; SetKeysOrRefuse reports it from the
  // result of SetKeys.
  size_t at = 0;
  while (at < value.size()) {
    const size_t start = value.find_first_not_of(" \t,", at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(value.find_first_of(" \t,", start), value.size());
    const auto key = KeyFromName(value.substr(start, end - start));
    if (!key) return std::nullopt;
    keys.push_back(*key);
    at = end;
  }
  // An empty value would read as "no key" by accident; "none" says it on purpose.
  if (keys.empty()) return std::nullopt;
  return keys;
}

std::string FormatKeyList(const std::vector<uint16_t>& keys) {
  // ParseKeyList reads "none" back as an empty list; an empty text it would refuse.
  if (keys.empty()) return "none";
  std::string text;
  for (const uint16_t key : keys) text += (text.empty() ? "" : " ") + KeyName(key);
  return text;
}

}  // namespace bb
