#include "bot/kick_play.h"

#include <algorithm>
#include <cmath>

#include "bot/bomb_check.h"
#include "bot/resting_place.h"
#include "game/bomb.h"

namespace bb::bot {

namespace {

constexpr int32_t kDirStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
// A plain bomb that bursts longer than this after it stops leaves the other player time to go.
constexpr int32_t kKickSlackFrames = 60;

int32_t Step(int32_t cell, int32_t dir) {
  const int32_t c = ColOf(cell) + kDirStep[dir][0], r = RowOf(cell) + kDirStep[dir][1];
  if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) return -1;
  return CellIndex(c, r);
}

bool HasBomb(const TBoard& board, int32_t cell) {
  return std::any_of(board.Bombs.begin(), board.Bombs.end(),
                     [cell](const TBoardBomb& b) { return b.Cell == cell; });
}

bool BodyOn(const TBoard& board, int32_t cell) {
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& p = board.Players[size_t(i)];
    if (p.Defeated) continue;
    std::array<int32_t, 4> cells{};
    const int32_t n = OverlappedCells(p.X, p.Y, cells);
    if (std::find(cells.begin(), cells.begin() + n, cell) != cells.begin() + n) return true;
  }
  return false;
}

// A sliding bomb goes on into the cell: ground or grass, no bomb, no body.
bool SlidesInto(const TBoard& board, int32_t cell) {
  if (cell < 0) return false;
  const TTerrain t = board.At(cell).Terrain;
  return (t == TTerrain::Free || t == TTerrain::WalkThrough) && !HasBomb(board, cell) &&
         !BodyOn(board, cell);
}

// Another player's body lies in the cross of a bomb of power on cell.
bool CrossCatches(const TBoard& board, int32_t seat, int32_t cell, int32_t power) {
  std::array<bool, kCells> cross{};
  cross[size_t(cell)] = true;
  for (int32_t d = 0; d < 4; ++d) {
    int32_t c = cell;
    for (int32_t i = 1; i <= power; ++i) {
      c = Step(c, d);
      if (c < 0 || board.At(c).Terrain != TTerrain::Free) break;
      cross[size_t(c)] = true;
    }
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

bool TKicker::Kick(const TBoard& board, int32_t seat, bool planSafe, TDangerMap& trial,
                   TPlanner& escape, const TPlanner::TClosedCells* closed, TPlayerCommand& cmd) {
  const TBoardPlayer& self = board.Players[size_t(seat)];
  if (!self.CanKick || board.Bombs.empty()) return false;
  const int32_t here = NearestCellIndex(self.X, self.Y);
  if (FitDistance(self.X, self.Y, here) != 0) return false;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t at = Step(here, d);
    const auto bomb = std::find_if(board.Bombs.begin(), board.Bombs.end(),
                                   [at](const TBoardBomb& b) { return b.Cell == at; });
    // Only a bomb lying still that stops players is kicked; another player's remote bomb goes
    // off when its owner likes, not when the kick would want.
    if (at < 0 || bomb == board.Bombs.end() || bomb->OwnerNear ||
        (bomb->Remote && bomb->Owner != seat))
      continue;
    int32_t stop = at, cells = 0;
    while (SlidesInto(board, Step(stop, d))) stop = Step(stop, d), ++cells;
    if (cells == 0) continue;
    const int32_t stopped = int32_t(std::ceil(double(cells * kCellPx) / kSlidePxPerLag)) + 2;
    const bool ownRemote = bomb->Remote && bomb->Owner == seat;
    const bool soon = ownRemote || (bomb->ExplodeFrame >= stopped &&
                                    bomb->ExplodeFrame <= stopped + kKickSlackFrames);
    if (planSafe && !(soon && CrossCatches(board, seat, stop, bomb->Power))) continue;
    // A way out once it lies where it will stop.
    scratch_ = board;
    scratch_.Bombs[size_t(bomb - board.Bombs.begin())].Cell = stop;
    trial.Build(scratch_, nullptr, kLayMargins);
    escape.Run(scratch_, trial, TMover{self.X, self.Y, self.StepPx, 0, seat}, 700, closed, true);
    if (!escape.Started() || !escape.AnySafe()) continue;
    const bool lay = cmd.Bomb;
    cmd = TPlayerCommand{};
    cmd.Bomb = lay;
    (d == 0 ? cmd.Up : d == 1 ? cmd.Down : d == 2 ? cmd.Left : cmd.Right) = true;
    return true;
  }
  return false;
}

}  // namespace bb::bot
