#include "bot/resting_place.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "game/level.h"
#include "game/player.h"
#include "sprites/pixel_math.h"

namespace bb::bot {

namespace {

struct TAxisRest {
  double Pos;
  int32_t Side;
};

// How far the body may reach into a neighbour along an axis: any way into one it can enter; a
// few pixels into an obstacle before it (whose box leaves its cell's last pixels free), none
// into one after it or into a bomb.
constexpr int32_t kOpenReach = INT_MAX;
int32_t ReachInto(const TBoard& board, int32_t col, int32_t row, bool before) {
  if (Enterable(board, col, row)) return kOpenReach;
  if (!InGrid(col, row) || !before) return 0;
  const TTerrain t = board.At(CellIndex(col, row)).Terrain;
  return t == TTerrain::Box || t == TTerrain::Building ? kCellPx - kPlayerBoxPx : 0;
}

// Along one axis: the reachable point nearest to fitting the cell that starts at origin, from c
// in steps of step, held to lo .. hi; a point reaching into a neighbour only where that one
// lets the body in. Where none does, the body can only come in across this axis, and an
// obstacle's corner then eases it into line: the point nearest to fitting that the game lets
// the body stand on is where to wait.
TAxisRest RestAlong(double c, double step, int32_t origin, double lo, double hi, int32_t lowReach,
                    int32_t highReach, bool lowBurns, bool highBurns) {
  const bool lowOpen = lowReach == kOpenReach, highOpen = highReach == kOpenReach;
  auto over = [origin](double p) {
    const int32_t v = TruncToPixel(p) - origin;
    return v < 0 ? -v : (v > kFitPx ? v - kFitPx : 0);
  };
  auto side = [origin](double p) {
    const int32_t v = TruncToPixel(p) - origin;
    return v < 0 ? -1 : (v > kFitPx ? 1 : 0);
  };
  TAxisRest best{c, 0}, eased{c, 0};
  // Reaching into a neighbour that will burn counts as reaching in further than any step.
  const int32_t kBurns = 1000;
  int32_t bestOver = INT_MAX, easedOver = INT_MAX;
  double bestWalk = 0, easedWalk = 0;
  bool easedStands = false;
  auto consider = [&](double p) {
    if (p < lo || p > hi) return;
    const int32_t o = over(p), s = side(p);
    const double walk = std::abs(p - c);
    const bool stands = s < 0 ? o <= lowReach : (s > 0 ? o <= highReach : true);
    if ((stands && !easedStands) ||
        (stands == easedStands && (o < easedOver || (o == easedOver && walk < easedWalk)))) {
      eased = {p, 0};
      easedOver = o;
      easedWalk = walk;
      easedStands = stands;
    }
    if ((s < 0 && !lowOpen) || (s > 0 && !highOpen)) return;
    const int32_t cost = o + ((s < 0 && lowBurns) || (s > 0 && highBurns) ? kBurns : 0);
    if (cost < bestOver || (cost == bestOver && walk < bestWalk)) {
      best = {p, s};
      bestOver = cost;
      bestWalk = walk;
    }
  };
  const double kFirst = std::ceil((origin - step - 1 - c) / step);
  const double kLast = std::floor((origin + kFitPx + step + 2 - c) / step);
  for (double k = kFirst; k <= kLast; ++k) consider(c + k * step);
  consider(lo);
  consider(hi);
  return bestOver < INT_MAX ? best : eased;
}

}  // namespace

bool Enterable(const TBoard& board, int32_t col, int32_t row) {
  if (!InGrid(col, row)) return false;
  const int32_t cell = CellIndex(col, row);
  const TTerrain t = board.At(cell).Terrain;
  return (t == TTerrain::Free || t == TTerrain::WalkThrough) &&
         std::none_of(board.Bombs.begin(), board.Bombs.end(),
                      [cell](const TBoardBomb& b) { return b.Cell == cell; });
}

TRestingPlace RestingPlace(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                           const TDangerMap* danger) {
  const int32_t col = ColOf(cell), row = RowOf(cell);
  if (stepPx <= kFitPx + 1) {
    // Some step always falls where the body fits: walking there is lining up exactly.
    const TPoint off = FitOffset(x, y, cell);
    return {x - off.X, y - off.Y, 0, 0};
  }
  auto burns = [&](int32_t c, int32_t r) {
    return danger && InGrid(c, r) && !danger->Fire(CellIndex(c, r)).empty();
  };
  const TAxisRest ax =
      RestAlong(x, stepPx, CellX(col), kMinX, kMaxX, ReachInto(board, col - 1, row, true),
                ReachInto(board, col + 1, row, false), burns(col - 1, row), burns(col + 1, row));
  const TAxisRest ay =
      RestAlong(y, stepPx, CellY(row), kMinY, kMaxY, ReachInto(board, col, row - 1, true),
                ReachInto(board, col, row + 1, false), burns(col, row - 1), burns(col, row + 1));
  return {ax.Pos, ay.Pos, ax.Side, ay.Side};
}

TPoint RestOffset(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                  const TDangerMap* danger) {
  if (stepPx <= kFitPx + 1) return FitOffset(x, y, cell);
  const TRestingPlace rest = RestingPlace(board, x, y, stepPx, cell, danger);
  return {TruncToPixel(x) - TruncToPixel(rest.X), TruncToPixel(y) - TruncToPixel(rest.Y)};
}

int32_t RestDistance(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                     const TDangerMap* danger) {
  const TPoint o = RestOffset(board, x, y, stepPx, cell, danger);
  return std::abs(o.X) + std::abs(o.Y);
}

int32_t RestingCells(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                     const TDangerMap* danger, std::array<int32_t, 4>& cells) {
  const TRestingPlace rest = RestingPlace(board, x, y, stepPx, cell, danger);
  const int32_t col = ColOf(cell), row = RowOf(cell);
  int32_t n = 0;
  cells[size_t(n++)] = cell;
  if (rest.SideX != 0) cells[size_t(n++)] = CellIndex(col + rest.SideX, row);
  if (rest.SideY != 0) cells[size_t(n++)] = CellIndex(col, row + rest.SideY);
  if (rest.SideX != 0 && rest.SideY != 0)
    cells[size_t(n++)] = CellIndex(col + rest.SideX, row + rest.SideY);
  return n;
}

}  // namespace bb::bot
