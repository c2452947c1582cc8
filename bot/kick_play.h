#pragma once
// Kicking bombs at other players: with kick, walking into a bomb that no longer lets players
// over it sends it sliding until something stops it, and another player's body stops it right
// in front of that player. The computer, lined up beside such a bomb, kicks it when it will burst
// with another player in its cross (soon after it stops, or whenever it likes for its own remote
// bomb), or when its plan finds no safe place while the bomb lies there; and only when a way out
// of the bomb where it will stop remains. Without kick nothing here changes anything.
#include <cstdint>

#include "bot/board.h"
#include "bot/danger.h"
#include "bot/planner.h"
#include "game/player_command.h"

namespace bb::bot {

class TKicker {
 public:
  // The keys that kick instead of cmd's (true), for the player of seat standing lined up beside a
  // bomb worth kicking; planSafe is whether its plan found a safe place, trial and escape are
  // scratch, closed the cells a way out keeps off.
  bool Kick(const TBoard& board, int32_t seat, bool planSafe, TDangerMap& trial, TPlanner& escape,
            const TPlanner::TClosedCells* closed, TPlayerCommand& cmd);

 private:
  TBoard scratch_;
};

}  // namespace bb::bot
