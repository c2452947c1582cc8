#pragma once
// The rounds of a match played to a number of round wins: a round ends when its match is over,
// the one seat still standing wins it (none or several standing: nobody does), and the match
// goes on with another round on the same level until a seat has the wins the rules ask for (or
// the rounds run out: then nobody has won).
// With one round to win (the default) the first round is the match.
#include <cstdint>
#include <vector>

#include "game/match.h"
#include "game/match_rules.h"

namespace bb {

// A match of rounds ends after this many rounds per round win asked for, won or not.
constexpr int32_t kMaxRoundsPerWin = 3;

class TMatchRounds {
 public:
  // A new match of seats seats by rules: round 1, no wins.
  void Reset(const TMatchRules& rules, size_t seats);
  // The round being played ended in match: counts its win, once however often it is told. True
  // when another round follows; false when the match is decided.
  bool RoundEnded(const TMatch& match);
  // The next round begins.
  void NextRound();

  // The round being played, 1 the first.
  int32_t Round() const { return round_; }
  // Round wins of each seat.
  const std::vector<int32_t>& Wins() const { return wins_; }
  // The seat with the wins the rules ask for, or -1 while none has.
  int32_t Winner() const;
  const TMatchRules& Rules() const { return rules_; }

 private:
  TMatchRules rules_;
  int32_t round_ = 1;
  bool counted_ = false;
  std::vector<int32_t> wins_ = std::vector<int32_t>(2);
};

// The one seat still standing in match, or -1 (none or several).
int32_t StandingSeat(const TMatch& match);

}  // namespace bb
