#include "bot/danger.h"

#include <algorithm>

#include "bot/extended_rules.h"

namespace bb::bot {

namespace {

constexpr int32_t kArms[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

}  // namespace

void TDangerMap::AddSpan(std::array<TSpan, kMaxSpans>& list, int32_t& count, TSpan span) {
  std::array<TSpan, kMaxSpans + 1> merged{};
  int32_t n = 0;
  bool placed = false;
  for (int32_t i = 0; i < count; ++i) {
    const TSpan s = list[size_t(i)];
    if (s.To + 1 < span.From) {
      merged[size_t(n++)] = s;
    } else if (span.To + 1 < s.From) {
      if (!placed) merged[size_t(n++)] = span, placed = true;
      merged[size_t(n++)] = s;
    } else {
      span = {std::min(span.From, s.From), std::max(span.To, s.To)};
    }
  }
  if (!placed) merged[size_t(n++)] = span;
  // Too many stretches: the last two become one (more fire, never less).
  if (n > int32_t(kMaxSpans)) {
    merged[kMaxSpans - 1].To = merged[size_t(n - 1)].To;
    n = int32_t(kMaxSpans);
  }
  std::copy_n(merged.begin(), n, list.begin());
  count = n;
}

void TDangerMap::Build(const TBoard& board, std::span<const TBoardBomb> extras,
                       TDangerMargins margins) {
  for (TCellDanger& d : cells_) d = TCellDanger{};
  lastFire_ = 0;
  for (int32_t i = 0; i < kCells; ++i) {
    const TBoardCell& c = board.At(i);
    if (c.Terrain == TTerrain::Box || c.Terrain == TTerrain::Building)
      cells_[size_t(i)].BlockedUntil = cells_[size_t(i)].ObstacleUntil = kForever;
  }

  // The bombs, at most as many as the table holds (more than 64 lying bombs is no real match).
  // Each goes off in a frame of Frame .. Last (one frame but for a remote bomb).
  struct TSimBomb {
    int32_t Cell, Power, Frame;
    bool Done;
    int32_t Last;
  };
  std::array<TSimBomb, 64> bombs{};
  size_t count = 0;
  for (const TBoardBomb& b : board.Bombs)
    if (count < bombs.size())
      bombs[count++] = {b.Cell, b.Power, b.ExplodeFrame, !b.Noticed, b.ExplodeFrame + b.WaitFrames};
  const size_t boardCount = count;
  for (const TBoardBomb& extra : extras)
    if (count < bombs.size())
      bombs[count++] = {extra.Cell, extra.Power, extra.ExplodeFrame, false,
                        extra.ExplodeFrame + extra.WaitFrames};
  // Sudden death: a closing cell burns for good from a little before its block drops, and sets
  // off a bomb lying there.
  auto closedBy = [&board](int32_t cell, int32_t frame) {
    return board.Closing && board.ClosingFrame[size_t(cell)] <= frame;
  };
  if (board.Closing)
    for (int32_t i = 0; i < kCells; ++i) {
      const int32_t frame = board.ClosingFrame[size_t(i)];
      if (frame >= kForever) continue;
      TCellDanger& d = cells_[size_t(i)];
      AddSpan(d.Fire, d.Count, {frame - margins.Before - kClosingMargin, kForever});
      for (size_t b = 0; b < count; ++b)
        if (bombs[b].Cell == i)
          bombs[b].Frame = std::min(bombs[b].Frame, frame),
          bombs[b].Last = std::min(bombs[b].Last, frame);
    }

  // Fire already burning: hurts until it dies, sets off the bombs under it in the next update.
  for (const TBoardFire& f : board.Fires) {
    TCellDanger& d = cells_[size_t(f.Cell)];
    AddSpan(d.Fire, d.Count, {1 - margins.Before, f.LastFrame + margins.After});
    lastFire_ = std::max(lastFire_, f.LastFrame + margins.After);
    for (size_t i = 0; i < count; ++i)
      if (bombs[i].Cell == f.Cell) bombs[i].Frame = bombs[i].Last = 1;
  }

  for (;;) {
    // The next bomb to go off.
    size_t next = count;
    for (size_t i = 0; i < count; ++i)
      if (!bombs[i].Done && (next == count || bombs[i].Frame < bombs[next].Frame)) next = i;
    if (next == count) break;
    TSimBomb& bomb = bombs[next];
    bomb.Done = true;
    const int32_t e = bomb.Frame, last = std::max(bomb.Last, e);
    const TSpan fire{e + 1 - margins.Before, last + kFireFrames + margins.After};
    auto burn = [&](int32_t cell) {
      TCellDanger& d = cells_[size_t(cell)];
      AddSpan(d.Fire, d.Count, fire);
      lastFire_ = std::max(lastFire_, fire.To);
      // A bomb in the fire goes off in the next update.
      for (size_t i = 0; i < count; ++i)
        if (!bombs[i].Done && bombs[i].Cell == cell) {
          bombs[i].Frame = std::min(bombs[i].Frame, e + 1);
          bombs[i].Last = std::min(bombs[i].Last, last + 1);
        }
    };
    burn(bomb.Cell);
    const int32_t col = ColOf(bomb.Cell), row = RowOf(bomb.Cell);
    for (const auto& arm : kArms) {
      for (int32_t i = 1; i <= bomb.Power; ++i) {
        const int32_t c = col + i * arm[0], r = row + i * arm[1];
        if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) break;
        const int32_t cell = CellIndex(c, r);
        TCellDanger& d = cells_[size_t(cell)];
        const TBoardCell& terrain = board.At(cell);
        // An obstacle broken in this frame or earlier no longer stops fire: with two blasts
        // in one frame the game's order decides, and more fire is the safe guess.
        const bool broken = d.BreakFrame >= 0 && d.BreakFrame <= e;
        if (closedBy(cell, e)) break;
        if (terrain.Terrain != TTerrain::Free && !broken) {
          if (terrain.Pushable) AddSpan(d.Shadow, d.ShadowCount, fire);
          if (terrain.Breakable) {
            d.BreakFrame = e;
            // Fire may pass from the soonest frame; a body only once it has surely burst.
            if (d.BlockedUntil == kForever) d.BlockedUntil = d.ObstacleUntil = last;
          }
          break;
        }
        burn(cell);
      }
    }
  }

  // Bombs stand in the way until they go off.
  for (size_t i = 0; i < count; ++i) {
    TCellDanger& d = cells_[size_t(bombs[i].Cell)];
    if (d.BlockedUntil != kForever)
      d.BlockedUntil = std::max(d.BlockedUntil, std::max(bombs[i].Frame, bombs[i].Last));
  }
  for (size_t i = 0; i < boardCount; ++i) explode_[i] = bombs[i].Frame;
}

bool TDangerMap::FireDuring(int32_t cell, int32_t from, int32_t to) const {
  for (const TSpan& s : Fire(cell))
    if (s.From <= to && from <= s.To) return true;
  return false;
}

bool TDangerMap::SafeFrom(int32_t cell, int32_t frame) const {
  const auto spans = Fire(cell);
  return spans.empty() || spans.back().To < frame;
}

}  // namespace bb::bot
