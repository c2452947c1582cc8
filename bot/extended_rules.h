#pragma once
// What the computer reads of the extended rules: the power-ups each player holds and the disease
// it walks with, remote bombs that go off whenever their owner holds the bomb key long enough
// (so their fire may come in any frame from the soonest the owner could fire them to their own
// long fuse), kicked bombs sliding to the cell they will burst on, and the cells sudden death
// closes and in which frame. Under the original rules none of it is there and the board reads as
// it always did.
#include <cstdint>

#include "bot/board.h"
#include "game/game_hub.h"

namespace bb {
class TBombSprite;
class TPlayerSprite;
}  // namespace bb

namespace bb::bot {

// Frames a hold of the bomb key takes to set off a remote bomb (the first more than 499 ms on),
// and from a press in frame 1 to the frame its bomb goes off.
constexpr int32_t kRemoteHoldFrames = 32;
constexpr int32_t kRemotePressFrames = 1 + kRemoteHoldFrames;
// How far ahead the closing arena is foreseen: a cell whose block drops later counts as safe
// for now (in the end every cell closes, and "safe for good" has to mean something).
constexpr int32_t kClosingSightFrames = 360;
// Frames the body keeps off a cell before its block drops, on top of the fire's margin.
constexpr int32_t kClosingMargin = 8;

// The speed a player walks at in the next frame: the crawl slows it.
double WalkSpeed(const TPlayerSprite& player, uint32_t now);

// The power-ups held, the disease and the bomb key's hold of a player.
void ReadPlayerExtras(const TPlayerSprite& player, uint32_t now, TBoardPlayer& out);
// A remote bomb's frames (the soonest its owner could fire it, and its long fuse), and the cell a
// sliding bomb bursts on; out has the bomb as read by its plain fuse, board the players so far.
void ReadBombExtras(TGameHub& hub, const TBombSprite& bomb, const TBoard& board, TBoardBomb& out);
// The frames the cells of sudden death close in, when they fall within kClosingSightFrames.
void ReadClosing(TGameHub& hub, TBoard& out);

// Bombs never stop the player of seat (it holds bomb passing); false for -1.
bool PassesBombs(const TBoard& board, int32_t seat);
// Enterable (bot/resting_place.h) for the player of seat: a bomb is no wall to one that passes.
bool EnterableFor(const TBoard& board, int32_t col, int32_t row, int32_t seat);

}  // namespace bb::bot
