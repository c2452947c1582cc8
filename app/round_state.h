#pragma once
// The rounds of a session as the state line shows them.
#include "app/match_session.h"
#include "app/match_state.h"

namespace bb {

// Adds the round being played, each seat's round wins and the time left of the round to state.
void AddRoundState(TMatchState& state, TMatchSession& session);

}  // namespace bb
