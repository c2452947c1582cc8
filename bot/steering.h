#pragma once
// Turning the first step of a way into keys: line up on a cell so the 36-pixel body fits its
// row or column (so no corner catches it and no neighbouring fire touches it), then walk.
#include <cstdint>

#include "bot/board.h"
#include "bot/danger.h"
#include "game/player_command.h"

namespace bb::bot {

// Keys for a player at (x, y) walking stepPx a frame: toward the neighbour to when go is set
// (lining up across the way first), else toward its resting place in from and then none.
// danger is the map the way was planned with (a fast body rests where that map says). seat is
// the player's: no step carries its body onto another player's bomb, open or not (-1: onto no
// bomb at all).
TPlayerCommand Steer(const TBoard& board, const TDangerMap* danger, double x, double y,
                     double stepPx, int32_t from, int32_t to, bool go, int32_t seat = -1);

}  // namespace bb::bot
