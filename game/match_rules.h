#pragma once
// The rules a match is played by. Every default is the game as it always played: one match, no
// time limit, no sudden death, no hit-point cap, power-ups heal, each seat's own starting speed
// and reach, the three power-ups bombs, reach and speed. The text form is a comma-separated list
// of name=value items in any order and any subset, e.g.
// "rounds=3,time=90,sudden_death=on,hp_cap=20,heal=on,equal_starts=off,powerups=extended".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace bb {

// A rules text that does not read: the message names the item at fault.
BB_DECLARE_ERROR(ERulesError, Exception)

enum class TPowerUpSet : uint8_t {
  // Bombs, reach and speed, rolled as they always were.
  Original,
  // Those three and kick, remote detonation, bomb passing, the shield and the disease.
  Extended,
};

struct TMatchRules {
  // Round wins a seat needs to win the match (1: the match is one round).
  int32_t RoundsToWin = 1;
  // Seconds a round lasts before it is decided or sudden death begins (0: no limit).
  int32_t TimeLimitS = 0;
  // When the time runs out the arena closes in from the edges; off: the round is a draw then.
  bool SuddenDeath = false;
  // The most hit points a player can have (0: no cap).
  int32_t HitPointCap = 0;
  // Whether taking a power-up adds hit points.
  bool PowerUpsHeal = true;
  // Every seat starts with the same speed and reach (the first seat's).
  bool EqualStarts = false;
  TPowerUpSet PowerUps = TPowerUpSet::Original;

  bool operator==(const TMatchRules&) const = default;
  // The rules of the original game.
  bool IsDefault() const { return *this == TMatchRules{}; }
  // The time limit in milliseconds (0: none).
  uint32_t TimeLimitMs() const { return uint32_t(TimeLimitS) * 1000u; }
};

// Limits of the values the text form takes.
constexpr int32_t kMaxRoundsToWin = 9;
constexpr int32_t kMaxTimeLimitS = 3600;
constexpr int32_t kMaxHitPointCap = 999;

// Reads the text form over the defaults (an empty text: the defaults). Throws ERulesError naming
// the first item that is malformed, unknown, given twice or out of range.
TMatchRules ParseMatchRules(std::string_view text);
// The text form of every rule, in the order the parser's example lists them; ParseMatchRules
// reads it back to the same rules.
std::string FormatMatchRules(const TMatchRules& rules);

}  // namespace bb
