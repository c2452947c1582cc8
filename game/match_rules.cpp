/*
 * Turns a rules text into a TMatchRules and back. ParseMatchRules cuts the text at commas, trims
 * each piece, splits it at its first equals sign and passes the value to ReadNumber or ReadSwitch,
 * which return a checked value or throw through Fail. Rules the text does not name keep their
 * defaults, and an error throws before the return, so a caller gets no half-read set.
 * FormatMatchRules writes the same names and words the parser compares against, so a change to one
 * belongs in both.
 */
#include "game/match_rules.h"

#include <charconv>
#include <set>

namespace bb {

namespace {

// The result is a view into the caller's text and must not outlive it. Only spaces and tabs go; a
// line break stays part of the name or value.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Fail(std::string_view item, const std::string& why) {
  throw ERulesError("Rule \"" + std::string(item) + "\": " + why);
}

// A whole number from lo to hi; "none" and "off" read as 0 where noneOk.
int32_t ReadNumber(std::string_view item, std::string_view value, int32_t lo, int32_t hi,
                   bool noneOk) {
  if (noneOk && (value == "none" || value == "off")) return 0;
  int32_t n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  // from_chars stops at the first character that is no digit: "90s" yields 90 with ptr short of
  // end, so it is refused here.
  if (value.empty() || ec != std::errc{} || ptr != end || n < lo || n > hi)
    Fail(item, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                   (noneOk ? " or none" : ""));
  return n;
}

bool ReadSwitch(std::string_view item, std::string_view value) {
  if (value == "on" || value == "yes" || value == "1") return true;
  if (value == "off" || value == "no" || value == "0") return false;
  Fail(item, "expected on or off");
}

}  // namespace

TMatchRules ParseMatchRules(std::string_view text) {
  TMatchRules rules;
  if (text.size() > 1024) throw ERulesError("Rules text longer than 1024 characters");
  std::set<std::string, std::less<>> seen;
  // Blank text has to return before the loop, which would refuse it as an empty rule.
  if (Trim(text).empty()) return rules;
  size_t start = 0;
  // The bound includes the text's size so that a trailing comma is caught: in "time=90," start
  // becomes 8, the size, and the extra pass finds an empty item and throws.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = Trim(text.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) throw ERulesError("Empty rule in \"" + std::string(text) + "\"");
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) Fail(item, "expected name=value");
    const std::string_view name = Trim(item.substr(0, eq));
    const std::string_view value = Trim(item.substr(eq + 1));
    if (!seen.insert(std::string(name)).second) Fail(item, "given twice");
    if (name == "rounds")
      rules.RoundsToWin = ReadNumber(item, value, 1, kMaxRoundsToWin, false);
    else if (name == "time")
      rules.TimeLimitS = ReadNumber(item, value, 0, kMaxTimeLimitS, true);
    else if (name == "sudden_death")
      rules.SuddenDeath = ReadSwitch(item, value);
    else if (name == "hp_cap")
      rules.HitPointCap = ReadNumber(item, value, 0, kMaxHitPointCap, true);
    else if (name == "heal")
      rules.PowerUpsHeal = ReadSwitch(item, value);
    else if (name == "equal_starts")
      rules.EqualStarts = ReadSwitch(item, value);
    else if (name == "powerups") {
      if (value == "original")
        rules.PowerUps = TPowerUpSet::Original;
      else if (value == "extended")
        rules.PowerUps = TPowerUpSet::Extended;
      else
        Fail(item, "expected original or extended");
    } else {
      Fail(item, "unknown rule (rounds, time, sudden_death, hp_cap, heal, equal_starts, powerups)");
    }
    if (comma == text.size()) break;
  }
  return rules;
}

std::string FormatMatchRules(const TMatchRules& rules) {
  auto onOff = [](bool on) { return on ? "on" : "off"; };
  // A limit of 0 is written as "none", which ReadNumber turns back into 0.
  return "rounds=" + std::to_string(rules.RoundsToWin) +
         ",time=" + (rules.TimeLimitS > 0 ? std::to_string(rules.TimeLimitS) : "none") +
         ",sudden_death=" + onOff(rules.SuddenDeath) +
         ",hp_cap=" + (rules.HitPointCap > 0 ? std::to_string(rules.HitPointCap) : "none") +
         ",heal=" + onOff(rules.PowerUpsHeal) + ",equal_starts=" + onOff(rules.EqualStarts) +
         ",powerups=" + (rules.PowerUps == TPowerUpSet::Extended ? "extended" : "original");
}

}  // namespace bb
