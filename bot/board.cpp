/*
 * Turns the running match into a flat TBoard, with times as frames and places as cell indexes, and
 * answers questions of distance and target on it. ReadBoard empties the lists, copies the cells,
 * then the players, and then walks the engine's sprites for bombs, fire and power-ups. The players
 * must come before the sprites, because each bomb adds its cell to its owner's entry. A caller can
 * keep one TBoard and refill it each tick.
 */
#include "bot/board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bot/extended_rules.h"
#include "game/bomb.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/player.h"
#include "sprites/pixel_math.h"

namespace bb::bot {

namespace {

// The first frame k >= 1 in which more than limitMs will have passed since a moment ageMs ago.
int32_t FirstFrameAfter(uint32_t ageMs, uint32_t limitMs) {
  // Also keeps the unsigned subtraction below from wrapping round.
  if (ageMs > limitMs) return 1;
  // With 16 ms frames, age 0 and limit 200 give 200 / 16 + 1 = 13: frame 12 is at 192 ms, frame 13
  // at 208.
  return int32_t((limitMs - ageMs) / uint32_t(kTickMs)) + 1;
}

// An obstacle value that is neither the walk-through one nor positive leaves the cell Free.
TBoardCell CellOf(const TMapCell& m) {
  TBoardCell c;
  if (m.Obstacle == kWalkThroughObstacle) {
    c.Terrain = TTerrain::WalkThrough;
    c.Breakable = m.Breakable != 0;
  } else if (m.Obstacle > 0) {
    c.Terrain = m.Breakable != 0 ? TTerrain::Box : TTerrain::Building;
    c.Breakable = m.Breakable != 0;
    c.Pushable = c.Breakable && m.Pushable != 0;
  }
  return c;
}

// Rounds down for negative a as well: -1 / 40 gives -1 here, where plain division gives 0 and
// would put a point just outside the grid into its first cell.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// With a 42-pixel limit, offset 40 and step 2 give floor(2 / 2) + 2 = 3: the owner is at 42 after
// one step, at 44 after two, and the bomb holds in the third update.
int32_t CloseFrameOf(double offset, double stepPx) {
  const double room = kOwnerNearPx - offset;
  if (room < 0) return 1;
  // Updates until the owner is past the line, then the one in which the bomb holds.
  return int32_t(std::floor(room / std::max(stepPx, 0.1))) + 2;
}

int32_t NearestCellIndex(double x, double y) {
  const TPoint p = NearestCell(x, y);
  return CellIndex(std::clamp(p.X, 0, kGridColumns - 1), std::clamp(p.Y, 0, kGridRows - 1));
}

// Step 8 gives ceil((8 - 5) / 2) = 2, so 5 + 2 * 2 = 9 positions fit and a step of 8 cannot jump
// over them all.
int32_t FitSlack(double stepPx) {
  return stepPx > kFitPx + 1 ? int32_t(std::ceil((stepPx - (kFitPx + 1)) / 2)) : 0;
}

// With slack 0, offsets 0 to 4 from the cell's corner give 0, 7 gives 3 and -2 stays -2.
TPoint FitOffset(double x, double y, int32_t cell, int32_t slack) {
  auto off = [slack](int32_t v) {
    return v < -slack ? v + slack : (v > kFitPx + slack ? v - kFitPx - slack : 0);
  };
  return {off(TruncToPixel(x) - CellX(ColOf(cell))), off(TruncToPixel(y) - CellY(RowOf(cell)))};
}

int32_t FitDistance(double x, double y, int32_t cell, int32_t slack) {
  const TPoint o = FitOffset(x, y, cell, slack);
  return std::abs(o.X) + std::abs(o.Y);
}

int32_t OverlappedCells(double x, double y, std::array<int32_t, 4>& cells) {
  const int32_t tx = TruncToPixel(x) - kGridLeft, ty = TruncToPixel(y) - kGridTop;
  const int32_t c0 = std::clamp(FloorDiv(tx, kCellPx), 0, kGridColumns - 1);
  // The body's last pixel is 35 past its first: at 4 it ends on 39 and stays in one 40-pixel
  // column, at 5 it touches two.
  const int32_t c1 = std::clamp(FloorDiv(tx + kPlayerBoxPx - 1, kCellPx), 0, kGridColumns - 1);
  const int32_t r0 = std::clamp(FloorDiv(ty, kCellPx), 0, kGridRows - 1);
  const int32_t r1 = std::clamp(FloorDiv(ty + kPlayerBoxPx - 1, kCellPx), 0, kGridRows - 1);
  int32_t n = 0;
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t r = r0; r <= r1; ++r) cells[size_t(n++)] = CellIndex(c, r);
  return n;
}

int32_t RivalOf(const TBoard& board, int32_t seat) {
  if (board.Seats <= kMinSeats) return seat == 1 ? 0 : 1;
  const TBoardPlayer& self = board.Players[size_t(seat)];
  int32_t best = -1;
  double bestDistance = 0;
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& other = board.Players[size_t(i)];
    if (i == seat || other.Defeated) continue;
    const double distance = std::abs(other.X - self.X) + std::abs(other.Y - self.Y);
    // Strictly nearer, so of two equally near players the lower seat wins.
    if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
  }
  if (best >= 0) return best;
  return seat == 0 ? 1 : 0;
}

int32_t ChooseRival(const TBoard& board, int32_t seat, int32_t previous) {
  if (board.Seats <= kMinSeats) return RivalOf(board, seat);
  const TBoardPlayer& self = board.Players[size_t(seat)];
  int32_t best = -1;
  double bestCost = 0;
  for (int32_t i = 0; i < board.Seats; ++i) {
    const TBoardPlayer& other = board.Players[size_t(i)];
    if (i == seat || other.Defeated) continue;
    const double cells = (std::abs(other.X - self.X) + std::abs(other.Y - self.Y)) / kCellPx;
    // Lower is better. A player 6 cells off with 2 hit points costs 7, one 4 cells off with 8
    // costs 8; if the second was the previous choice it costs 6 and is kept.
    const double cost =
        cells + kHitPointCells * std::max(other.HitPoints, 0) - (i == previous ? kKeepCells : 0);
    if (best < 0 || cost < bestCost) best = i, bestCost = cost;
  }
  return best >= 0 ? best : RivalOf(board, seat);
}

void ReadBoard(TGameHub& hub, TBoard& out) {
  out.Now = hub.Now();
  for (int32_t c = 0; c < kGridColumns; ++c)
    for (int32_t r = 0; r < kGridRows; ++r)
      out.Cells[size_t(CellIndex(c, r))] = CellOf(hub.FMap[size_t(c)][size_t(r)]);
  out.Bombs.clear();
  out.Fires.clear();
  out.Goods.clear();

  // The loop runs over all kMaxSeats entries, so that seats without a player are reset and marked
  // Defeated instead of keeping an earlier tick's values.
  out.Seats = std::clamp(hub.SeatCount(), kMinSeats, kMaxSeats);
  for (int32_t i = 0; i < kMaxSeats; ++i) {
    TBoardPlayer& p = out.Players[size_t(i)];
    p.BombCells.clear();
    const TPlayerSprite* s = i < out.Seats ? hub.Player(i) : nullptr;
    if (!s) {
      p = TBoardPlayer{};
      p.Defeated = true;
      continue;
    }
    p.X = s->X;
    p.Y = s->Y;
    // The lower bound keeps the step above zero for code that divides by it.
    p.StepPx = std::max(WalkSpeed(*s, out.Now) / 1000.0, 0.1);
    p.Power = s->Power;
    p.MaxBombs = s->MaxBombs;
    p.BombCount = s->BombCount;
    p.HitPoints = s->HitPoints;
    p.Defeated = s->Defeated;
    // Asked for one tick ahead, because the command decided now plays in the next tick.
    p.BombPauseOver = MoreThanPassed(out.Now + uint32_t(kTickMs), s->BombTick, kBombPauseMs);
    ReadPlayerExtras(*s, out.Now, p);
  }

  TSpriteEngine& engine = hub.Engine();
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (sprite->IsDead()) continue;
    if (auto* bomb = KindCast<TBombSprite>(sprite)) {
      // CellIndex is only meaningful inside the grid, so the check comes before it.
      if (bomb->Exploded || !InGrid(bomb->Col, bomb->Row)) continue;
      TBoardBomb b;
      b.Cell = CellIndex(bomb->Col, bomb->Row);
      // A negative seat becomes 0, since Owner indexes Players below.
      b.Owner = std::max(hub.SeatOf(bomb->Owner), 0);
      b.ExplodeFrame = FirstFrameAfter(out.Now - bomb->PlacedTick, kFuseMs);
      b.OwnerNear = bomb->OwnerNear;
      const TPlayerSprite* owner = bomb->Owner;
      if (!b.OwnerNear) {
        b.CloseFrame = 1;
      } else if (!owner || owner->Defeated) {
        b.CloseFrame = kForever;
      } else {
        // The farther axis decides, as the owner has left once either axis passes the limit.
        const double offset = std::max(std::abs(owner->X - bomb->X), std::abs(owner->Y - bomb->Y));
        b.CloseFrame = CloseFrameOf(offset, std::max(WalkSpeed(*owner, out.Now) / 1000.0, 0.1));
      }
      b.Power = bomb->Owner ? bomb->Owner->Power : 1;
      ReadBombExtras(hub, *bomb, out, b);
      out.Bombs.push_back(b);
      out.Players[size_t(b.Owner)].BombCells.push_back(b.Cell);
    } else if (auto* fire = KindCast<TFireSprite>(sprite)) {
      const int32_t col = FloorDiv(TruncToPixel(fire->X) - kGridLeft, kCellPx);
      const int32_t row = FloorDiv(TruncToPixel(fire->Y) - kGridTop, kCellPx);
      if (!InGrid(col, row)) continue;
      out.Fires.push_back(
          {CellIndex(col, row), FirstFrameAfter(out.Now - fire->BornTick, kFireLifeMs)});
    } else if (auto* goods = KindCast<TGoodsSprite>(sprite)) {
      // A power-up lies where the box it came from stood, whose picture stands taller than
      // its cell: its box reaches into the cell above.
      const TRect box = goods->GetBounds();
      const int32_t cell = NearestCellIndex(goods->X, goods->Y);
      int32_t reach = -1;
      // Right and Bottom lie one past the box, hence the - 1. The top corners are tried first and
      // the first cell other than its own is kept, so a reach upwards wins over one downwards.
      for (int64_t y : {int64_t(box.Top), int64_t(box.Bottom) - 1})
        for (int64_t x : {int64_t(box.Left), int64_t(box.Right) - 1}) {
          const int32_t c = FloorDiv(int32_t(x) - kGridLeft, kCellPx);
          const int32_t r = FloorDiv(int32_t(y) - kGridTop, kCellPx);
          if (InGrid(c, r) && CellIndex(c, r) != cell && reach < 0) reach = CellIndex(c, r);
        }
      out.Goods.push_back({cell, goods->Kind, reach});
    }
  }
  ReadClosing(hub, out);
}

}  // namespace bb::bot
