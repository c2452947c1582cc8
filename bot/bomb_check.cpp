/*
 * Tries out a bomb before it is laid: an imagined one goes into the danger map, and the planner
 * looks for a way out of it.
 */
#include "bot/bomb_check.h"

#include <algorithm>

namespace bb::bot {

TBoardBomb PlannedBomb(const TBoard& board, int32_t player, int32_t cell, int32_t layFrame) {
  TBoardBomb bomb;
  bomb.Cell = cell;
  bomb.Owner = player;
  bomb.ExplodeFrame = layFrame + kFuseFrames;
  bomb.OwnerNear = true;
  bomb.Power = board.Players[size_t(player)].Power;
  return bomb;
}

bool CanLaySafely(const TBoard& board, int32_t player, TDangerMap& trial, TPlanner& planner,
                  const TPlanner::TClosedCells* closed, TDangerMargins margins) {
  const TBoardPlayer& p = board.Players[size_t(player)];
  if (p.Defeated || p.BombCount >= p.MaxBombs || !p.BombPauseOver) return false;
  const int32_t cell = NearestCellIndex(p.X, p.Y);
  if (std::find(p.BombCells.begin(), p.BombCells.end(), cell) != p.BombCells.end()) return false;
  // The bomb would be laid in frame 1, so it goes off in frame 1 + 251 = 252.
  const TBoardBomb bomb = PlannedBomb(board, player, cell, 1);
  // Must come before Run, which plans on the danger trial holds.
  trial.Build(board, &bomb, margins);
  planner.Run(board, trial, TMover{p.X, p.Y, p.StepPx, 0, player}, 700, closed, true);
  return planner.Started() && planner.AnySafe();
}

}  // namespace bb::bot
