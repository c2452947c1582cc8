#pragma once
// Whether a player may lay a bomb now without being caught by it: the one test both the
// computer and the random player make before every bomb.
#include <cstdint>

#include "bot/board.h"
#include "bot/danger.h"
#include "bot/planner.h"

namespace bb::bot {

// Wider margins for deciding on a bomb than for walking: a way out that threads between two
// blasts to the frame is no reason to lay one.
constexpr TDangerMargins kLayMargins{12, 6};

// Frames from laying a bomb to the frame it goes off in: the first more than 4000 ms later.
constexpr int32_t kFuseFrames = 251;

// The bomb player would lay on cell in frame layFrame.
TBoardBomb PlannedBomb(const TBoard& board, int32_t player, int32_t cell, int32_t layFrame);

// The game lets player lay a bomb in the next frame (a bomb left, the pause over, none of its
// own on the cell) and a way leads from there to a cell that no fire will reach, the new bomb's
// and its chains' included, with margins around the fire, not through closed cells. trial and
// planner are scratch space.
bool CanLaySafely(const TBoard& board, int32_t player, TDangerMap& trial, TPlanner& planner,
                  const TPlanner::TClosedCells* closed = nullptr,
                  TDangerMargins margins = kLayMargins);

}  // namespace bb::bot
