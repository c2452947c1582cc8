#include "bot/steering.h"

#include <cstdlib>

#include "bot/resting_place.h"

namespace bb::bot {

namespace {

void Press(TPlayerCommand& cmd, bool alongX, int32_t towards) {
  if (alongX) {
    (towards > 0 ? cmd.Right : cmd.Left) = true;
  } else {
    (towards > 0 ? cmd.Down : cmd.Up) = true;
  }
}

}  // namespace

TPlayerCommand Steer(const TBoard& board, const TDangerMap* danger, double x, double y,
                     double stepPx, int32_t from, int32_t to, bool go) {
  TPlayerCommand cmd;
  const TPoint off = RestOffset(board, x, y, stepPx, from, danger);
  if (go && from != to) {
    const bool alongX = RowOf(from) == RowOf(to);
    // A body within a pixel or so of its row or column goes on: a corner it catches eases it
    // into line, and the way beside may not let it step over to its resting place first.
    const TPoint near = FitOffset(x, y, from, FitSlack(stepPx));
    const int32_t across = (alongX ? near.Y : near.X) == 0 ? 0 : (alongX ? off.Y : off.X);
    if (across != 0) {
      Press(cmd, !alongX, -across);
    } else {
      Press(cmd, alongX, alongX ? ColOf(to) - ColOf(from) : RowOf(to) - RowOf(from));
    }
    return cmd;
  }
  if (off.X == 0 && off.Y == 0) return cmd;
  // The smaller offset first: it is what a corner nudge leaves, and it frees the other axis.
  const bool fixX = off.X != 0 && (off.Y == 0 || std::abs(off.X) <= std::abs(off.Y));
  Press(cmd, fixX, -(fixX ? off.X : off.Y));
  return cmd;
}

}  // namespace bb::bot
