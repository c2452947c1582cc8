/*
 * Overwrites the state's rounds with the session's; the time left is set only when there is a
 * match.
 */
#include "app/round_state.h"

#include "game/round_clock.h"

namespace bb {

void AddRoundState(TMatchState& state, TMatchSession& session) {
  TRoundState rounds;
  rounds.Round = session.Rounds().Round();
  rounds.RoundWins = session.Rounds().Wins();
  if (TMatch* match = session.Match()) rounds.TimeLeftMs = RoundTimeLeftMs(*match);
  state.Rounds = rounds;
}

}  // namespace bb
