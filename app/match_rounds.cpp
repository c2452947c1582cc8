/*
 * Counts round wins and decides whether another round follows; RoundEnded is told of each end,
 * then NextRound reopens the counting.
 */
#include "app/match_rounds.h"

#include "game/player.h"

namespace bb {

int32_t StandingSeat(const TMatch& match) {
  int32_t standing = -1, count = 0;
  for (int32_t seat = 0; seat < match.Seats(); ++seat)
    if (!match.Player(seat)->Defeated) {
      standing = seat;
      ++count;
    }
  return count == 1 ? standing : -1;
}

void TMatchRounds::Reset(const TMatchRules& rules, size_t seats) {
  rules_ = rules;
  round_ = 1;
  counted_ = false;
  wins_.assign(seats, 0);
}

bool TMatchRounds::RoundEnded(const TMatch& match) {
  // The same end can be reported again, so only the first report adds a win.
  if (!counted_) {
    counted_ = true;
    const int32_t seat = StandingSeat(match);
    if (seat >= 0 && size_t(seat) < wins_.size()) ++wins_[size_t(seat)];
  }
  // Rounds that nobody wins (draws) cannot hold the match up for ever.
  return Winner() < 0 && rules_.RoundsToWin > 1 && round_ < kMaxRoundsPerWin * rules_.RoundsToWin;
}

void TMatchRounds::NextRound() {
  ++round_;
  counted_ = false;
}

int32_t TMatchRounds::Winner() const {
  for (size_t seat = 0; seat < wins_.size(); ++seat)
    if (wins_[seat] >= rules_.RoundsToWin) return int32_t(seat);
  return -1;
}

}  // namespace bb
