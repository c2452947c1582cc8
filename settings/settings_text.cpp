/*
 * Converts settings to the text of the settings file and back. Parsing runs in three steps: Split
 * cuts the text into name and value pairs without repeats, Parse applies them through SetSetting
 * or keeps them as unknown, and MergeDefaults fills in the bindings the file did not set. What is
 * refused is reported with its line number and does not stop the rest. Formatting walks
 * SettingNames in order, puts a heading before each group and adds the unknown entries last.
 * Comments in a file are skipped on reading, so a rewrite leaves just the ones from here.
 */
#include "settings/settings_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "settings/setting_names.h"

namespace bb {

namespace {

// The carriage return is blank so that lines ending in CR LF read like the others.
constexpr std::string_view kBlank = " \t\r";
// Longer lines are no settings, and keep a damaged file's warning short.
constexpr size_t kMaxLineBytes = 1024;

constexpr const char* kHeader =
    "# BangBang settings, written by the game when its options change.\n"
    "# One setting a line: \"name = value\"; \"#\" starts a comment. Entries the game does not\n"
    "# know are kept; a damaged entry falls back to its default, the damaged file is kept as\n"
    "# settings.conf.bak. The game's manual (docs/manual.md) lists every setting.\n";

struct TGroup {
  std::string_view Prefix;
  const char* Comment;
};

constexpr TGroup kGroups[] = {
    {"keys.",
     "\n# Keys of each player: key names (R, Up, KP8, Slash, Space, ...) separated by spaces,\n"
     "# or none. The first is the one the help line names. No key may do two things;\n"
     "# Esc, Enter, F12, P and Pause are the game's own.\n"},
    {"controller.",
     "\n# The game controller that also drives each player: 1 is the first one attached,\n"
     "# 2 the second; none for no controller.\n"},
    {"sound.", "\n# Loudness in percent (0..100), and mute (true or false).\n"},
    {"display.",
     "\n# Start in fullscreen or a window; scaling sharp (whole pixels) or smooth. The\n"
     "# picture always keeps its aspect.\n"},
    {"computer.", nullptr},  // the strengths' names come from their table: StrengthComment
    {"network.", "\n# Ticks a network match waits for the other side's commands (0..4).\n"},
    {"rules.",
     "\n# The rules of a match: round wins that win it (1..9); a round's time limit in seconds\n"
     "# (1..3600) or none; sudden death when the time runs out (on or off); a cap on hit\n"
     "# points (1..999) or none; whether power-ups heal; equal starts for every seat; the\n"
     "# power-ups the boxes hold, original or extended.\n"},
    {"language",
     "\n# The language of the texts: auto (the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG\n"
     "# that has a catalogue; the game's own Chinese in the C locale) or a catalogue: zh_CN,\n"
     "# en, or another installed under share/locale.\n"},
};

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlank) - start + 1);
}

// Control characters (a binary file, a broken encoding's NUL bytes) are damage, not text to keep.
bool HasControlCharacters(std::string_view line) {
  // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be negative
  // there and count as below 0x20.
  return std::any_of(line.begin(), line.end(),
                     [](char c) { return (unsigned char)c < 0x20 && c != '\t'; });
}

// Names are written in lower case letters, digits and ". _ -"; anything else is damage.
bool WellFormedName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

bool IsKeyName(std::string_view name) { return name.starts_with("keys."); }
bool IsControllerName(std::string_view name) { return name.starts_with("controller."); }

struct TEntry {
  size_t Line;
  std::string Name, Value;
};

// Good for one Parse, which moves result_ out at its end.
class TParser {
 public:
  TParsedSettings Parse(std::string_view text) {
    std::vector<TEntry> entries = Split(text);
    // Bindings are applied onto nothing, so entries refuse only what earlier entries took; the
    // defaults are filled in afterwards around them.
    TBindings fromFile;
    for (auto& player : fromFile.Players) player.Controller = kNoController;
    std::array<std::array<bool, kActionCount>, kPlayerCount> keysSet{};
    std::array<bool, kPlayerCount> controllerSet{};

    for (const TEntry& entry : entries) {
      if (!IsSettingName(entry.Name)) {
        result_.Settings.Unknown.emplace_back(entry.Name, entry.Value);
        continue;
      }
      try {
        if (IsKeyName(entry.Name) || IsControllerName(entry.Name)) {
          // SetSetting works on whole settings, so the bindings read so far are lent to a scratch
          // copy and taken back when it did not throw. A refused entry is not marked as set
          // either, and MergeDefaults then gives it its defaults.
          TSettings scratch;
          scratch.Bindings = fromFile;
          SetSetting(scratch, entry.Name, entry.Value);
          fromFile = scratch.Bindings;
          MarkSet(entry.Name, keysSet, controllerSet);
        } else {
          SetSetting(result_.Settings, entry.Name, entry.Value);
        }
      } catch (const ESettingsError& e) {
        Problem(entry.Line, e.what());
      }
    }
    MergeDefaults(fromFile, keysSet, controllerSet);
    return std::move(result_);
  }

 private:
  std::vector<TEntry> Split(std::string_view text) {
    std::vector<TEntry> entries;
    std::vector<std::string> seen;
    size_t lineNumber = 0;
    while (!text.empty()) {
      ++lineNumber;
      // A last line without a newline ends where the text ends, and the second min keeps
      // remove_prefix within the text: for a final "b = 2" end is 5 and 5 bytes are removed, not
      // 6.
      const size_t end = std::min(text.find('\n'), text.size());
      const std::string_view raw = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      const std::string_view line = Trim(raw);
      if (line.empty() || line.front() == '#') continue;
      const size_t equals = line.find('=');
      const std::string_view name =
          equals == std::string_view::npos ? line : Trim(line.substr(0, equals));
      // The length is that of the untrimmed line. Blank lines and comments have been skipped by
      // now, so a long comment is no problem.
      if (raw.size() > kMaxLineBytes || HasControlCharacters(line) ||
          equals == std::string_view::npos || !WellFormedName(name)) {
        Problem(lineNumber, "not a \"name = value\" line");
        continue;
      }
      // Decided before values are looked at: a second entry is dropped even when the first one's
      // value is refused later, and the setting then keeps its default. Unknown names are held to
      // the same rule.
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        Problem(lineNumber, std::string(name) + " is set twice; the first one holds");
        continue;
      }
      seen.emplace_back(name);
      // The value starts after the first "=", so "a = b=c" gives "b=c"; it may be empty.
      entries.push_back(
          {lineNumber, std::string(name), std::string(Trim(line.substr(equals + 1)))});
    }
    return entries;
  }

  static void MarkSet(const std::string& name,
                      std::array<std::array<bool, kActionCount>, kPlayerCount>& keysSet,
                      std::array<bool, kPlayerCount>& controllerSet) {
    // Rebuilds each binding's name and compares, so the spelling here must match the one in the
    // settings table.
    for (size_t player = 0; player < kPlayerCount; ++player) {
      const std::string word = "player" + std::to_string(player + 1);
      if (name == "controller." + word) controllerSet[player] = true;
      for (const TAction action : kActions)
        if (name == "keys." + word + "." + ActionName(action))
          keysSet[player][size_t(action)] = true;
    }
  }

  // The defaults where the file said nothing, less the keys and controllers the file gave away.
  void MergeDefaults(const TBindings& fromFile,
                     const std::array<std::array<bool, kActionCount>, kPlayerCount>& keysSet,
                     const std::array<bool, kPlayerCount>& controllerSet) {
    const TBindings defaults = DefaultBindings();
    TBindings& merged = result_.Settings.Bindings;
    merged = fromFile;
    for (size_t player = 0; player < kPlayerCount; ++player) {
      for (const TAction action : kActions) {
        // Set includes set to none: such an action stays without keys.
        if (keysSet[player][size_t(action)]) continue;
        // Looked up in what the file gave: if it binds K to player one's up, an unset action with
        // K among its defaults gets its other defaults but not K.
        for (const uint16_t key : defaults.Players[player][action])
          if (!FindKey(fromFile, key)) merged.Players[player][action].push_back(key);
      }
    }
    for (size_t player = 0; player < kPlayerCount; ++player) {
      if (controllerSet[player]) continue;
      const int32_t c = defaults.Players[player].Controller;
      bool taken = false;
      // Counts a controller as taken when the file gave it to a player; a player the file left out
      // does not compete for it.
      for (size_t other = 0; other < kPlayerCount; ++other)
        taken = taken || (controllerSet[other] && fromFile.Players[other].Controller == c);
      merged.Players[player].Controller = taken ? kNoController : c;
    }
  }

  void Problem(size_t line, const std::string& text) {
    result_.Problems.push_back("line " + std::to_string(line) + ": " + text);
  }

  TParsedSettings result_;
};

// "# The computer players' strength: easy, normal or hard."
std::string StrengthComment() {
  std::string names;
  for (size_t i = 0; i < bot::kStrengths.size(); ++i) {
    if (i > 0) names += i + 1 == bot::kStrengths.size() ? " or " : ", ";
    names += bot::kStrengths[i].Name;
  }
  return "\n# The computer players' strength: " + names + ".\n";
}

}  // namespace

std::string FormatSettings(const TSettings& settings) {
  std::string text = kHeader;
  std::string_view group;
  for (const std::string& name : SettingNames()) {
    // A heading is written when the prefix differs from the last one written, so it appears once
    // as long as the names of a group follow each other.
    for (const TGroup& g : kGroups)
      if (name.starts_with(g.Prefix) && g.Prefix != group) {
        group = g.Prefix;
        text += g.Comment ? std::string(g.Comment) : StrengthComment();
      }
    text += name + " = " + GetSetting(settings, name) + "\n";
  }
  if (!settings.Unknown.empty()) {
    text += "\n# Kept as found: settings this version of the game does not know.\n";
    // Written in the order read, in the form Split takes apart again.
    for (const auto& [name, value] : settings.Unknown) text += name + " = " + value + "\n";
  }
  return text;
}

TParsedSettings ParseSettings(std::string_view text) { return TParser().Parse(text); }

}  // namespace bb
