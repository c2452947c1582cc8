#pragma once
// What the match setup screen shows and does, apart from drawing it: one row a rule and a row
// to leave, one of them selected. Left and Right change the selected rule through its values
// (round the ends), Activate steps it forward; every change is made to the rules at once.
#include <cstdint>
#include <string>
#include <vector>

#include "game/match_rules.h"
#include "settings/options_menu.h"

namespace bb {

enum class TRulesRow {
  Rounds,
  TimeLimit,
  SuddenDeath,
  HitPointCap,
  Heal,
  EqualStarts,
  PowerUps,
  Back,
};

// The time limits and hit-point caps the menu steps through (0: none). A value the settings
// file holds between them steps to its neighbours.
inline constexpr int32_t kTimeLimitSteps[] = {0, 60, 90, 120, 180, 300, 600};
inline constexpr int32_t kHitPointCapSteps[] = {0, 10, 15, 20, 30, 50, 99};

class TRulesMenu {
 public:
  explicit TRulesMenu(TMatchRules rules) : rules_(rules) {}

  const TMatchRules& Rules() const { return rules_; }
  static const std::vector<TRulesRow>& Rows();
  size_t Selected() const { return selected_; }
  // The row's name and its value as the screen shows them ("每局时限", "90 秒").
  static std::string Label(size_t row);
  std::string Value(size_t row) const;
  // What the selected rule does, one line.
  static std::string Explanation(size_t row);
  // True once Back was chosen (or Back pressed): the screen closes.
  bool Done() const { return done_; }

  void Move(TMenuMove move);
  // Selects a row (the mouse over it); rows out of range are ignored.
  void Select(size_t row);

 private:
  void Change(int32_t direction);

  TMatchRules rules_;
  size_t selected_ = 0;
  bool done_ = false;
};

}  // namespace bb
