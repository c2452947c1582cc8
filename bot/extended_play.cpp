#include "bot/extended_play.h"

#include <algorithm>
#include <array>
#include <utility>

#include "bot/bomb_check.h"
#include "bot/extended_rules.h"
#include "game/goods.h"
#include "game/player.h"

namespace bb::bot {

namespace {

constexpr int32_t kArms[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
// Goals nearer than this many steps to a player it would catch the disease from or pass it on
// to cost this much a step nearer (frames of walking).
constexpr int32_t kDiseaseRoomCells = 6;
constexpr int32_t kDiseaseRoomCost = 150;

// The bomb's own cross reaches a body of another player still standing.
bool CatchesAnother(const TBoard& board, int32_t seat, const TBoardBomb& bomb) {
  std::array<bool, kCells> cross{};
  cross[size_t(bomb.Cell)] = true;
  for (const auto& arm : kArms)
    for (int32_t i = 1; i <= bomb.Power; ++i) {
      const int32_t c = ColOf(bomb.Cell) + i * arm[0], r = RowOf(bomb.Cell) + i * arm[1];
      if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) break;
      const int32_t cell = CellIndex(c, r);
      if (board.At(cell).Terrain != TTerrain::Free) break;
      cross[size_t(cell)] = true;
    }
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& other = board.Players[size_t(i)];
    if (i == seat || other.Defeated) continue;
    std::array<int32_t, 4> cells{};
    const int32_t n = OverlappedCells(other.X, other.Y, cells);
    for (int32_t k = 0; k < n; ++k)
      if (cross[size_t(cells[size_t(k)])]) return true;
  }
  return false;
}

}  // namespace

void PlanOwnRemoteBombs(TBoard& board, int32_t seat, bool holding) {
  // The disease that lays bombs unasked holds the key down: the hold goes on by itself.
  const bool forced = board.Players[size_t(seat)].Disease == kDiseaseBombs;
  for (TBoardBomb& b : board.Bombs) {
    if (b.Owner != seat || !b.Remote) continue;
    const int32_t last = b.ExplodeFrame + b.WaitFrames;
    int32_t frame = b.ExplodeFrame;  // by the hold as the board has it
    if (!forced && !(holding && b.RemoteRank == 0))
      frame = std::max(b.FuseFrame, kRemotePressFrames + kRemoteHoldFrames * b.RemoteRank);
    b.ExplodeFrame = std::min(frame, last);
    b.WaitFrames = 0;
  }
}

bool PutOffRemoteBombs(TBoard& board, int32_t seat, bool holding) {
  bool any = false;
  for (TBoardBomb& b : board.Bombs) {
    if (!b.Remote) continue;
    if (b.Owner == seat) {
      // Its own wait until it has a way out, unless the hold is on.
      if (holding && b.RemoteRank == 0) continue;
      b.ExplodeFrame += kRemoteGraceFrames;
    } else {
      const int32_t grace = std::min(kRemoteGraceFrames, b.WaitFrames);
      b.ExplodeFrame += grace;
      b.WaitFrames -= grace;
    }
    any = true;
  }
  return any;
}

TBoardBomb ThreatBomb(const TBoard& board, int32_t player, int32_t cell) {
  TBoardBomb bomb = PlannedBomb(board, player, cell, 1);
  if (board.Players[size_t(player)].HasRemote) {
    bomb.Remote = true;
    bomb.ExplodeFrame = kRemotePressFrames;
  }
  return bomb;
}

void AddUnaskedBomb(TBoard& board, int32_t seat) {
  TBoardPlayer& self = board.Players[size_t(seat)];
  if (self.Defeated || self.Disease != kDiseaseBombs || self.BombCount >= self.MaxBombs ||
      !self.BombPauseOver)
    return;
  // With the remote a bomb is laid only as the key goes down, and the disease keeps it down.
  if (self.HasRemote && self.HoldFireFrame > 0) return;
  const int32_t cell = NearestCellIndex(self.X, self.Y);
  if (std::find(self.BombCells.begin(), self.BombCells.end(), cell) != self.BombCells.end()) return;
  TBoardBomb bomb = PlannedBomb(board, seat, cell, 1);
  if (self.HasRemote) {
    bomb.Remote = true;
    bomb.RemoteRank =
        int32_t(std::count_if(board.Bombs.begin(), board.Bombs.end(),
                              [seat](const TBoardBomb& b) { return b.Owner == seat && b.Remote; }));
    bomb.ExplodeFrame =
        std::min(bomb.ExplodeFrame, kRemotePressFrames + kRemoteHoldFrames * bomb.RemoteRank);
  }
  board.Bombs.push_back(bomb);
  self.BombCells.push_back(cell);
  ++self.BombCount;
}

void KeepOffExtended(const TBoard& board, int32_t seat, TPlanner::TClosedCells& shunned,
                     TPlanner::TClosedCells& closed) {
  shunned.fill(false);
  MarkTheDisease(board, seat, shunned);
  MarkSlides(board, shunned);
  for (int32_t cell = 0; cell < kCells; ++cell)
    if (shunned[size_t(cell)]) closed[size_t(cell)] = true;
  MarkRemoteReach(board, seat, closed);
}

void MarkTheDisease(const TBoard& board, int32_t seat, TPlanner::TClosedCells& closed) {
  for (const TBoardGoods& g : board.Goods)
    if (g.Kind == kGoodsDisease) {
      closed[size_t(g.Cell)] = true;
      if (g.Reach >= 0) closed[size_t(g.Reach)] = true;
    }
  // A touch passes it from the one who has it to the one who has none: a cell's room is kept
  // around the other's body, as it walks on while the plan stands.
  const bool ill = board.Players[size_t(seat)].Disease != 0;
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& other = board.Players[size_t(i)];
    if (i == seat || other.Defeated || (other.Disease != 0) == ill) continue;
    std::array<int32_t, 4> cells{};
    const int32_t n = OverlappedCells(other.X, other.Y, cells);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t cell = cells[size_t(k)];
      closed[size_t(cell)] = true;
      for (const auto& arm : kArms) {
        const int32_t c = ColOf(cell) + arm[0], r = RowOf(cell) + arm[1];
        if (c >= 0 && c < kGridColumns && r >= 0 && r < kGridRows)
          closed[size_t(CellIndex(c, r))] = true;
      }
    }
  }
}

void MarkRemoteReach(const TBoard& board, int32_t seat, TPlanner::TClosedCells& closed) {
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& other = board.Players[size_t(i)];
    if (i == seat || other.Defeated || !other.HasRemote || other.BombCount >= other.MaxBombs)
      continue;
    const int32_t at = NearestCellIndex(other.X, other.Y);
    for (const auto& arm : kArms) {
      const int32_t c = ColOf(at) + arm[0], r = RowOf(at) + arm[1];
      if (c >= 0 && c < kGridColumns && r >= 0 && r < kGridRows)
        closed[size_t(CellIndex(c, r))] = true;
    }
  }
}

void MarkSlides(const TBoard& board, TPlanner::TClosedCells& closed) {
  for (const TBoardBomb& b : board.Bombs) {
    if (b.SlideFrom < 0) continue;
    const int32_t dc = ColOf(b.Cell) - ColOf(b.SlideFrom), dr = RowOf(b.Cell) - RowOf(b.SlideFrom);
    const int32_t sc = (dc > 0) - (dc < 0), sr = (dr > 0) - (dr < 0);
    for (int32_t i = 0; i <= std::abs(dc) + std::abs(dr); ++i)
      closed[size_t(CellIndex(ColOf(b.SlideFrom) + i * sc, RowOf(b.SlideFrom) + i * sr))] = true;
  }
}

int32_t DiseaseRoomCost(const TBoard& board, int32_t seat, int32_t cell) {
  const bool ill = board.Players[size_t(seat)].Disease != 0;
  int32_t cost = 0;
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& other = board.Players[size_t(i)];
    if (i == seat || other.Defeated || (other.Disease != 0) == ill) continue;
    const int32_t at = NearestCellIndex(other.X, other.Y);
    const int32_t d = std::abs(ColOf(at) - ColOf(cell)) + std::abs(RowOf(at) - RowOf(cell));
    if (d < kDiseaseRoomCells) cost += kDiseaseRoomCost * (kDiseaseRoomCells - d);
  }
  return cost;
}

int32_t GoodsWorth(int32_t kind, int32_t base, const TBoardPlayer& player) {
  // One held already adds only its hit point.
  switch (kind) {
    case kGoodsKick:
      return player.CanKick ? base / 4 : base * 3 / 4;
    case kGoodsRemote:
      return player.HasRemote ? base / 4 : base;
    case kGoodsPass:
      return player.PassesBombs ? base / 4 : base;
    case kGoodsShield:
      return player.Shielded ? base / 4 : base * 3 / 2;
    case kGoodsDisease:
      return 0;
    default:
      return base;
  }
}

TPlayerCommand ThroughTheDisease(TPlayerCommand cmd, const TBoardPlayer& player) {
  if (player.Disease == kDiseaseReversed) {
    std::swap(cmd.Up, cmd.Down);
    std::swap(cmd.Left, cmd.Right);
  }
  return cmd;
}

bool TRemoteTrigger::Press(const TBoard& board, int32_t seat, bool planSafe, TDangerMap& trial,
                           TPlanner& escape, const TPlanner::TClosedCells* closed) {
  const TBoardPlayer& self = board.Players[size_t(seat)];
  const TBoardBomb* oldest = nullptr;
  int32_t waiting = 0;
  for (const TBoardBomb& b : board.Bombs)
    if (b.Owner == seat && b.Remote) {
      ++waiting;
      if (b.RemoteRank == 0) oldest = &b;
    }
  if (!self.HasRemote || self.Defeated || !oldest) return holding_ = false;
  if (holding_) {
    // Let go once it has gone off, before the hold sets off the next one.
    if (waiting < waiting_ || !planSafe) return holding_ = false;
    return true;
  }
  const int32_t fire = self.HoldFireFrame > 0 ? self.HoldFireFrame : kRemotePressFrames;
  if (oldest->FuseFrame > fire && !CatchesAnother(board, seat, *oldest)) return false;
  // A way out were it to go off when the hold completes, and out of a bomb the press lays.
  scratch_ = board;
  for (TBoardBomb& b : scratch_.Bombs)
    if (b.Owner == seat && b.Remote && b.RemoteRank == 0) {
      b.ExplodeFrame = std::min(fire, b.ExplodeFrame);
      b.WaitFrames = 0;
    }
  const int32_t cell = NearestCellIndex(self.X, self.Y);
  const bool lays =
      self.BombCount < self.MaxBombs && self.BombPauseOver && self.HoldFireFrame == 0 &&
      std::find(self.BombCells.begin(), self.BombCells.end(), cell) == self.BombCells.end();
  TBoardBomb laid = PlannedBomb(scratch_, seat, cell, 1);
  trial.Build(scratch_, lays ? &laid : nullptr, kLayMargins);
  escape.Run(scratch_, trial, TMover{self.X, self.Y, self.StepPx, 0, seat}, 700, closed, true);
  if (!escape.Started() || !escape.AnySafe()) return false;
  holding_ = true;
  waiting_ = waiting + (lays ? 1 : 0);
  return true;
}

}  // namespace bb::bot
