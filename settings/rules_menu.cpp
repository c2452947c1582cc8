/*
 * Turns menu moves into changes of one set of match rules, and turns those rules into text for the
 * screen. Move either shifts the selection or goes through Change, which edits the held rules in
 * place; Value reads the same rules back, so a change shows the next time the text is asked for.
 * Rows says which rule a row number stands for, and the other methods look it up there. The
 * selection stays a valid row: Move wraps it and Select drops what is out of range.
 */
#include "settings/rules_menu.h"

#include <iterator>

#include "texts/texts.h"

namespace bb {

namespace {

// The step after value (direction 1) or before it (-1) among steps, round the ends.
template <size_t N>
int32_t NextStep(int32_t value, int32_t direction, const int32_t (&steps)[N]) {
  // Needs steps in ascending order. The comparison is strict, so a value between two steps moves
  // to a neighbour: among the time limits 100 goes up to 120 and down to 90, while 600 goes up to
  // 0 and 0 goes down to 600.
  if (direction > 0) {
    for (const int32_t step : steps)
      if (step > value) return step;
    return steps[0];
  }
  for (size_t i = N; i-- > 0;)
    if (steps[i] < value) return steps[i];
  return steps[N - 1];
}

std::string OnOff(bool on) { return std::string(Text(on ? TTextId::On : TTextId::Off)); }

std::string NoneOr(int32_t value, std::string text) {
  return value == 0 ? std::string(Text(TTextId::RulesNone)) : text;
}

}  // namespace

const std::vector<TRulesRow>& TRulesMenu::Rows() {
  static const std::vector<TRulesRow> rows = {
      TRulesRow::Rounds, TRulesRow::TimeLimit,   TRulesRow::SuddenDeath, TRulesRow::HitPointCap,
      TRulesRow::Heal,   TRulesRow::EqualStarts, TRulesRow::PowerUps,    TRulesRow::Back};
  return rows;
}

std::string TRulesMenu::Label(size_t row) {
  // Indexed by the TRulesRow value, so the table must follow the enum's order, whatever order Rows
  // has. A row out of range makes at() throw std::out_of_range.
  constexpr TTextId kLabels[] = {TTextId::RulesRounds,      TTextId::RulesTimeLimit,
                                 TTextId::RulesSuddenDeath, TTextId::RulesHitPointCap,
                                 TTextId::RulesHeal,        TTextId::RulesEqualStarts,
                                 TTextId::RulesPowerUps,    TTextId::OptionsBack};
  return std::string(Text(kLabels[size_t(Rows().at(row))]));
}

std::string TRulesMenu::Explanation(size_t row) {
  constexpr TTextId kExplanations[] = {TTextId::RulesRoundsHint,      TTextId::RulesTimeLimitHint,
                                       TTextId::RulesSuddenDeathHint, TTextId::RulesHitPointCapHint,
                                       TTextId::RulesHealHint,        TTextId::RulesEqualStartsHint,
                                       TTextId::RulesPowerUpsHint,    TTextId::RulesBackHint};
  return std::string(Text(kExplanations[size_t(Rows().at(row))]));
}

std::string TRulesMenu::Value(size_t row) const {
  const TMatchRules& r = rules_;
  switch (Rows().at(row)) {
    case TRulesRow::Rounds:
      return r.RoundsToWin == 1 ? std::string(Text(TTextId::RulesOneRound))
                                : std::to_string(r.RoundsToWin);
    case TRulesRow::TimeLimit:
      return NoneOr(r.TimeLimitS, Text(TTextId::RulesSeconds, {std::to_string(r.TimeLimitS)}));
    case TRulesRow::SuddenDeath:
      return OnOff(r.SuddenDeath);
    case TRulesRow::HitPointCap:
      return NoneOr(r.HitPointCap, std::to_string(r.HitPointCap));
    case TRulesRow::Heal:
      return OnOff(r.PowerUpsHeal);
    case TRulesRow::EqualStarts:
      return OnOff(r.EqualStarts);
    case TRulesRow::PowerUps:
      return std::string(Text(r.PowerUps == TPowerUpSet::Original ? TTextId::PowerUpsOriginal
                                                                  : TTextId::PowerUpsExtended));
    case TRulesRow::Back:
      return {};
  }
  return {};
}

void TRulesMenu::Change(int32_t direction) {
  TMatchRules& r = rules_;
  switch (Rows().at(selected_)) {
    case TRulesRow::Rounds:
      // Shifts the count from 1-based to 0-based for the wrap, then back. Adding the maximum first
      // keeps the remainder from going negative: with a maximum of 9, stepping down from 1 gives
      // (1 - 1 - 1 + 9) % 9 + 1 = 9.
      r.RoundsToWin = (r.RoundsToWin - 1 + direction + kMaxRoundsToWin) % kMaxRoundsToWin + 1;
      break;
    case TRulesRow::TimeLimit:
      r.TimeLimitS = NextStep(r.TimeLimitS, direction, kTimeLimitSteps);
      break;
    case TRulesRow::SuddenDeath:
      r.SuddenDeath = !r.SuddenDeath;
      break;
    case TRulesRow::HitPointCap:
      r.HitPointCap = NextStep(r.HitPointCap, direction, kHitPointCapSteps);
      break;
    case TRulesRow::Heal:
      r.PowerUpsHeal = !r.PowerUpsHeal;
      break;
    case TRulesRow::EqualStarts:
      r.EqualStarts = !r.EqualStarts;
      break;
    case TRulesRow::PowerUps:
      r.PowerUps =
          r.PowerUps == TPowerUpSet::Original ? TPowerUpSet::Extended : TPowerUpSet::Original;
      break;
    case TRulesRow::Back:
      break;
  }
}

void TRulesMenu::Move(TMenuMove move) {
  const size_t rows = Rows().size();
  switch (move) {
    case TMenuMove::Up:
      // The row count is added before the subtraction because size_t cannot go below zero: row 0
      // of 8 gives 7.
      selected_ = (selected_ + rows - 1) % rows;
      break;
    case TMenuMove::Down:
      selected_ = (selected_ + 1) % rows;
      break;
    case TMenuMove::Left:
      Change(-1);
      break;
    case TMenuMove::Right:
      Change(1);
      break;
    case TMenuMove::Activate:
      if (Rows()[selected_] == TRulesRow::Back)
        done_ = true;
      else
        Change(1);
      break;
    case TMenuMove::Back:
      done_ = true;
      break;
  }
}

void TRulesMenu::Select(size_t row) {
  if (row < Rows().size()) selected_ = row;
}

}  // namespace bb
