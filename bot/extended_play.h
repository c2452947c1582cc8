#pragma once
// How the computer plays the extended power-ups: its own remote bombs go off when it holds the
// bomb key, which it does once it is out of their fire and another player is in it (or their
// plain fuse's four seconds are up); it keeps off the disease and off passing it on, lays the
// bombs the disease lays for it into its plans, turns its keys back when the disease reverses
// them, and weighs each power-up by what it would add to what it holds. Under the original
// rules none of it changes anything.
#include <cstdint>

#include "bot/board.h"
#include "bot/danger.h"
#include "bot/planner.h"
#include "game/player_command.h"

namespace bb::bot {

// The frames the computer's own remote bombs go off in: the oldest when its hold is on (holding),
// the others by their plain fuse or the soonest a hold could fire them, whichever is later; it
// fires them itself, so the window is one frame.
void PlanOwnRemoteBombs(TBoard& board, int32_t seat, bool holding);

// Caught where no way out of a remote bomb is quick enough for the soonest frame it could go off
// in, the computer would stand frozen while that frame rolls on: it reckons with another owner
// taking kRemoteGraceFrames longer, and with its own waiting as long (but the one its hold is on),
// since it fires none while caught (false when no remote bomb lies).
constexpr int32_t kRemoteGraceFrames = 90;
bool PutOffRemoteBombs(TBoard& board, int32_t seat, bool holding);

// The bomb player could lay on cell in the next frame, as a threat: with the remote it may go
// off as soon as a hold begun with its laying completes.
TBoardBomb ThreatBomb(const TBoard& board, int32_t player, int32_t cell);

// The bomb the disease lays for the player of seat in the next frame, put on the board.
void AddUnaskedBomb(TBoard& board, int32_t seat);

// Cells to keep out of for the disease: its power-ups, and a cell's room around the bodies of
// the players it would catch it from or pass it on to. Marks them in closed.
void MarkTheDisease(const TBoard& board, int32_t seat, TPlanner::TClosedCells& closed);
// The cells a kicked bomb sweeps on its way to where it stops: a body that steps in front of
// it is stopped against it and held there. Marks them in closed.
void MarkSlides(const TBoard& board, TPlanner::TClosedCells& closed);
// Beside another player who holds the remote and a bomb in hand: a bomb it lays there now may
// close under the body and go off half a second later. Marks them in closed.
void MarkRemoteReach(const TBoard& board, int32_t seat, TPlanner::TClosedCells& closed);
// The disease's cells and a kicked bomb's way as shunned (no goal there, not even the cell it
// stands on) and closed too, and the cells beside a player with the remote closed.
void KeepOffExtended(const TBoard& board, int32_t seat, TPlanner::TClosedCells& shunned,
                     TPlanner::TClosedCells& closed);

// What a goal on cell loses for lying near a player the disease would pass between (0 when
// none is near).
int32_t DiseaseRoomCost(const TBoard& board, int32_t seat, int32_t cell);

// What a power-up of kind is worth to player, base being what the original ones are.
int32_t GoodsWorth(int32_t kind, int32_t base, const TBoardPlayer& player);

// The keys that walk where cmd means to, for a player whose disease reverses them.
TPlayerCommand ThroughTheDisease(TPlayerCommand cmd, const TBoardPlayer& player);

// The remote's trigger: whether the computer holds the bomb key this tick. It begins a hold when
// a waiting bomb's fire would catch another player (or its four seconds are up) and a way out of
// it remains were it to go off when the hold completes; it lets go once that bomb has gone off,
// or when its own plan finds no safe place any more.
class TRemoteTrigger {
 public:
  bool Holding() const { return holding_; }
  // board is what the computer sees (its own bombs planned with Holding()), planSafe whether its
  // plan this tick found a safe place; trial and escape are scratch, closed the cells a way out
  // keeps off.
  bool Press(const TBoard& board, int32_t seat, bool planSafe, TDangerMap& trial, TPlanner& escape,
             const TPlanner::TClosedCells* closed);

 private:
  bool holding_ = false;
  // The seat's remote bombs when the hold began: one fewer, and it has done its work.
  int32_t waiting_ = 0;
  TBoard scratch_;
};

}  // namespace bb::bot
