#pragma once
// Small hand-built boards for the computer player's tests: a picture of the grid's top-left
// rows, a real world built from it, and the command a player holds.
#include <string>
#include <vector>

#include "bot/board.h"
#include "game/player_command.h"
#include "tests/game/test_world.h"

namespace bb::test {

// One character per cell, rows from the top: '.' ground, '#' building, 'B' box, 'P' pushable
// box, '*' walk-through grass that fire burns, '1' '2' the players' starts. Cells the picture
// leaves out are buildings, so a board is as small as its picture.
void BuildBoard(TTestHub& hub, const std::vector<std::string>& picture);

// Holds the command for the player (0 or 1) in the frames that follow.
void HoldCommand(TTestHub& hub, int32_t player, TPlayerCommand command);

// The board as the computer player reads it now.
bot::TBoard ReadNow(TTestHub& hub);

}  // namespace bb::test
