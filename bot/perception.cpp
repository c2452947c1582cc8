#include "bot/perception.h"

#include <algorithm>

#include "game/level.h"

namespace bb::bot {

namespace {

// A generator of its own, so that the error depends on the seed and the seat alone.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int32_t ErrorAlongAxis(uint64_t& state, int32_t maxPx) {
  const uint64_t r = SplitMix(state);
  const int32_t least = maxPx / 2;
  const int32_t size = int32_t(uint64_t(least) + (r >> 1) % uint64_t(maxPx - least + 1));
  return (r & 1) != 0 ? size : -size;
}

// A body moved from (x, y) to (nx, ny) would overlap a box or building it did not overlap.
bool IntoObstacle(const TBoard& board, double x, double y, double nx, double ny) {
  std::array<int32_t, 4> before{}, after{};
  const int32_t n = OverlappedCells(x, y, before);
  const int32_t m = OverlappedCells(nx, ny, after);
  for (int32_t i = 0; i < m; ++i) {
    const int32_t cell = after[size_t(i)];
    const TTerrain t = board.At(cell).Terrain;
    if ((t == TTerrain::Box || t == TTerrain::Building) &&
        std::find(before.begin(), before.begin() + n, cell) == before.begin() + n)
      return true;
  }
  return false;
}

}  // namespace

TAimError AimErrorOf(uint64_t seed, int32_t seat, int32_t maxPx) {
  if (maxPx <= 0) return {};
  uint64_t state = seed ^ (0xA5A5A5A5ull * uint64_t(seat + 1));
  TAimError aim;
  aim.Dx = ErrorAlongAxis(state, maxPx);
  aim.Dy = ErrorAlongAxis(state, maxPx);
  return aim;
}

TPerception::TPerception(int32_t seat, const TStrengthTraits& traits, uint64_t seed)
    : me_(seat),
      reactionMs_(std::max(traits.ReactionMs, 0)),
      delay_(std::min((reactionMs_ + kTickMs - 1) / kTickMs, kHistory - 1)),
      aim_(AimErrorOf(seed, seat, traits.AimErrorPx)) {}

bool TPerception::Noticed(std::vector<TFirstSeen>& seen, int32_t cell, int32_t kind, uint32_t now) {
  auto it = std::find_if(seen.begin(), seen.end(),
                         [&](const TFirstSeen& s) { return s.Cell == cell && s.Kind == kind; });
  if (it == seen.end()) {
    seen.push_back({cell, kind, now});
    return reactionMs_ == 0;
  }
  return int64_t(uint32_t(now - it->Since)) >= reactionMs_;
}

void TPerception::Forget(std::vector<TFirstSeen>& seen, const TBoard& board, bool bombs) const {
  std::erase_if(seen, [&](const TFirstSeen& s) {
    if (bombs)
      return std::none_of(board.Bombs.begin(), board.Bombs.end(),
                          [&](const TBoardBomb& b) { return b.Owner != me_ && b.Cell == s.Cell; });
    return std::none_of(board.Goods.begin(), board.Goods.end(),
                        [&](const TBoardGoods& g) { return g.Cell == s.Cell && g.Kind == s.Kind; });
  });
}

void TPerception::Remember(const TBoard& board) {
  // A gap in time (a new round, a match loaded) starts the memory afresh.
  if (kept_ > 0 && uint32_t(board.Now - lastNow_) > uint32_t(4 * kTickMs)) kept_ = 0;
  lastNow_ = board.Now;
  for (int32_t i = 0; i < kMaxSeats; ++i)
    where_[size_t(i)][size_t(next_)] = {board.Players[size_t(i)].X, board.Players[size_t(i)].Y};
  next_ = (next_ + 1) % kHistory;
  kept_ = std::min(kept_ + 1, kHistory);
}

void TPerception::See(const TBoard& board, TBoard& seen) {
  seen = board;
  const uint32_t now = board.Now;
  Forget(bombs_, board, true);
  Forget(goods_, board, false);
  // What lies there when it first looks (the match's start, a round's) has not just appeared.
  if (kept_ == 0 || uint32_t(now - lastNow_) > uint32_t(4 * kTickMs)) {
    bombs_.clear();
    goods_.clear();
    const uint32_t before = now - uint32_t(reactionMs_);
    for (const TBoardBomb& b : board.Bombs)
      if (b.Owner != me_) bombs_.push_back({b.Cell, kBombKind, before});
    for (const TBoardGoods& g : board.Goods) goods_.push_back({g.Cell, g.Kind, before});
  }
  for (TBoardBomb& b : seen.Bombs)
    if (b.Owner != me_) b.Noticed = Noticed(bombs_, b.Cell, kBombKind, now);
  std::erase_if(seen.Goods,
                [&](const TBoardGoods& g) { return !Noticed(goods_, g.Cell, g.Kind, now); });

  Remember(board);
  // The others where they stood delay_ ticks ago (or as long ago as it has watched), off by the
  // aiming error, kept on the grid.
  const int32_t back = std::min(delay_, kept_ - 1);
  const size_t slot = size_t((next_ - 1 - back + 2 * kHistory) % kHistory);
  for (int32_t i = 0; i < seen.Seats; ++i) {
    if (i == me_) continue;
    TBoardPlayer& p = seen.Players[size_t(i)];
    const TPlace& then = where_[size_t(i)][slot];
    // Nobody is judged to stand in a wall: an error that would put the body into an obstacle
    // it was clear of is left out along that axis.
    p.X = then.X;
    p.Y = then.Y;
    const double x =
        std::clamp(then.X + aim_.Dx, double(CellX(0)), double(CellX(kGridColumns - 1)));
    if (!IntoObstacle(board, then.X, then.Y, x, then.Y)) p.X = x;
    const double y = std::clamp(then.Y + aim_.Dy, double(CellY(0)), double(CellY(kGridRows - 1)));
    if (!IntoObstacle(board, then.X, then.Y, p.X, y)) p.Y = y;
  }
}

}  // namespace bb::bot
