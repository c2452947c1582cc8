#include "bot/steering.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "bot/extended_rules.h"
#include "bot/resting_place.h"
#include "game/level.h"
#include "sprites/pixel_math.h"

namespace bb::bot {

namespace {

void Press(TPlayerCommand& cmd, bool alongX, int32_t towards) {
  if (alongX) {
    (towards > 0 ? cmd.Right : cmd.Left) = true;
  } else {
    (towards > 0 ? cmd.Down : cmd.Up) = true;
  }
}

// A step along x (alongX) or y toward towards would carry the body into a cell it cannot enter
// (with bombsOnly, into a bomb: an obstacle's corner eases a body that grazes it, a bomb
// does not). Another player's open bomb is kept off too: it may close under the body.
bool StepBlocked(const TBoard& board, double x, double y, double stepPx, bool alongX,
                 int32_t towards, int32_t seat, bool bombsOnly = false) {
  const double d = towards > 0 ? stepPx : -stepPx;
  std::array<int32_t, 4> now{}, next{};
  const int32_t n = OverlappedCells(x, y, now);
  const int32_t m = alongX ? OverlappedCells(x + d, y, next) : OverlappedCells(x, y + d, next);
  for (int32_t i = 0; i < m; ++i) {
    const int32_t cell = next[size_t(i)];
    const bool grazed = std::find(now.begin(), now.begin() + n, cell) != now.begin() + n;
    // A closed bomb stops every step that ends on it, even one the body already grazes.
    const bool bomb = std::any_of(board.Bombs.begin(), board.Bombs.end(), [&](const TBoardBomb& b) {
      return b.Cell == cell && (!b.OwnerNear || (b.Owner != seat && !grazed));
    });
    if (bomb && !PassesBombs(board, seat)) return true;
    if (bombsOnly || grazed) continue;
    if (!EnterableFor(board, ColOf(cell), RowOf(cell), seat)) return true;
  }
  return false;
}

// A step along x (alongX) or y toward towards would run the body into an obstacle: the game's
// test, the player's 36-pixel box against the obstacle's, which covers its cell but for the
// last 4 pixels to the right and below. A body may stand a few pixels into an obstacle's cell
// beside it, yet not step into its box.
bool StepHitsObstacle(const TBoard& board, double x, double y, double stepPx, bool alongX,
                      int32_t towards) {
  const double d = towards > 0 ? stepPx : -stepPx;
  const double nx = alongX ? x + d : x, ny = alongX ? y : y + d;
  std::array<int32_t, 4> next{};
  const int32_t m = OverlappedCells(nx, ny, next);
  const int32_t left = TruncToPixel(nx), top = TruncToPixel(ny);
  for (int32_t i = 0; i < m; ++i) {
    const int32_t cell = next[size_t(i)];
    const TTerrain t = board.At(cell).Terrain;
    if (t != TTerrain::Box && t != TTerrain::Building) continue;
    const int32_t cx = CellX(ColOf(cell)), cy = CellY(RowOf(cell));
    if (left < cx + kPlayerBoxPx && left + kPlayerBoxPx > cx && top < cy + kPlayerBoxPx &&
        top + kPlayerBoxPx > cy)
      return true;
  }
  return false;
}

}  // namespace

TPlayerCommand Steer(const TBoard& board, const TDangerMap* danger, double x, double y,
                     double stepPx, int32_t from, int32_t to, bool go, int32_t seat) {
  TPlayerCommand cmd;
  const TPoint off = RestOffset(board, x, y, stepPx, from, danger);
  if (go && from != to) {
    const bool alongX = RowOf(from) == RowOf(to);
    // A body within a pixel or so of its row or column goes on: a corner it catches eases it
    // into line, and the way beside may not let it step over to its resting place first.
    const TPoint near = FitOffset(x, y, from, FitSlack(stepPx));
    const int32_t towards = alongX ? ColOf(to) - ColOf(from) : RowOf(to) - RowOf(from);
    const bool inLine = (alongX ? near.Y : near.X) == 0 &&
                        !StepBlocked(board, x, y, stepPx, alongX, towards, seat, true);
    const int32_t across = inLine ? 0 : (alongX ? off.Y : off.X);
    if (across == 0) {
      Press(cmd, alongX, towards);
      return cmd;
    }
    // Not yet in line: reach the resting place on from first, as when waiting there.
  }
  if (off.X == 0 && off.Y == 0) return cmd;
  // The smaller offset first: it is what a corner nudge leaves, and it frees the other axis;
  // but not into a wall while the other way is open.
  bool fixX = off.X != 0 && (off.Y == 0 || std::abs(off.X) <= std::abs(off.Y));
  auto blocked = [&](bool alongX, int32_t towards) {
    return StepBlocked(board, x, y, stepPx, alongX, towards, seat) ||
           StepHitsObstacle(board, x, y, stepPx, alongX, towards);
  };
  if (off.X != 0 && off.Y != 0 && blocked(fixX, -(fixX ? off.X : off.Y)) &&
      !blocked(!fixX, -(fixX ? off.Y : off.X)))
    fixX = !fixX;
  Press(cmd, fixX, -(fixX ? off.X : off.Y));
  return cmd;
}

}  // namespace bb::bot
