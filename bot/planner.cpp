#include "bot/planner.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "bot/extended_rules.h"
#include "bot/resting_place.h"

namespace bb::bot {

namespace {

constexpr int32_t kDirStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
int32_t Neighbour(int32_t cell, int32_t dir) {
  const int32_t c = ColOf(cell) + kDirStep[dir][0], r = RowOf(cell) + kDirStep[dir][1];
  if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) return -1;
  return CellIndex(c, r);
}

// The stretches of [0, forever) with no fire on the cell and, when blocked >= 0, after it.
int32_t FreeSpans(std::span<const TSpan> fire, int32_t blocked, TSpan* out, int32_t room) {
  int32_t n = 0;
  int32_t from = std::max(0, blocked + 1);
  for (const TSpan& s : fire) {
    if (s.To < from) continue;
    if (s.From > from && n < room) out[n++] = {from, s.From - 1};
    from = std::max(from, s.To + 1);
  }
  if (from < kForever && n < room) out[n++] = {from, kForever};
  return n;
}

// A mover too fast to stop where its body fits a cell stands up to the slack off it, its body
// across the cells beside its way: fire there in frames from .. to reaches it while it waits on
// cell and walks on to next.
bool SideFire(const TDangerMap& danger, int32_t cell, int32_t next, int32_t dir, int32_t from,
              int32_t to) {
  for (int32_t side : {dir < 2 ? 2 : 0, dir < 2 ? 3 : 1})
    for (int32_t c : {Neighbour(cell, side), Neighbour(next, side)})
      if (c >= 0 && danger.FireDuring(c, from, to)) return true;
  return false;
}

bool TakesBox(const TBoard& board, int32_t cell) {
  if (cell < 0) return false;
  const TTerrain t = board.At(cell).Terrain;
  return t == TTerrain::Free || t == TTerrain::WalkThrough;
}

// The push (a direction slot: 1 + the direction) of a mover whose body reaches into the
// pushable box's cell from a cell beside it that it is lined up on, the cell behind the box
// taking it; 0 for none.
int32_t PushingInto(const TBoard& board, const TMover& mover, int32_t box) {
  if (!board.At(box).Pushable) return 0;
  const int32_t slack = FitSlack(mover.StepPx);
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t from = Neighbour(box, d ^ 1);
    if (from < 0 || !TakesBox(board, from) || !TakesBox(board, Neighbour(box, d))) continue;
    const TPoint off = FitOffset(mover.X, mover.Y, from, slack);
    const bool alongX = d >= 2;
    // Lined up across the way, and past the point where it fits the cell it came from.
    if ((alongX ? off.Y : off.X) != 0) continue;
    const int32_t along = alongX ? off.X : off.Y;
    if ((d == 0 || d == 2) ? along < 0 : along > 0) return d + 1;
  }
  return 0;
}

}  // namespace

int32_t TPlanner::StepFrames(double stepPx) {
  return std::max(1, int32_t(std::ceil(double(kCellPx) / std::max(stepPx, 0.1))));
}

void TPlanner::Relax(int32_t state, int32_t arrival, int32_t parent, int32_t depart) {
  if (stamp_[size_t(state)] == generation_ && arrival_[size_t(state)] <= arrival) return;
  stamp_[size_t(state)] = generation_;
  arrival_[size_t(state)] = arrival;
  parent_[size_t(state)] = parent;
  depart_[size_t(state)] = depart;
  heap_.push_back({arrival, state});
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void TPlanner::Run(const TBoard& board, const TDangerMap& danger, const TMover& mover,
                   int32_t horizon, const TClosedCells* closed, bool untilFirstSafe) {
  ++generation_;
  // Setting out the cells' stretches costs about as much as this many states.
  work_ += kCells / 4;
  heap_.clear();
  safeArrival_.fill(kForever);
  safeState_.fill(-1);
  anyArrival_.fill(kForever);
  anyState_.fill(-1);
  anySafe_ = false;
  firstSafe_ = kForever;
  started_ = false;
  longestState_ = -1;
  longestEnd_ = -1;
  const int32_t stepFrames = StepFrames(mover.StepPx);
  const int32_t slack = FitSlack(mover.StepPx);

  std::array<int32_t, 4> starts{};
  const int32_t startCount = OverlappedCells(mover.X, mover.Y, starts);
  auto isStart = [&](int32_t cell) {
    return std::find(starts.begin(), starts.begin() + startCount, cell) !=
           starts.begin() + startCount;
  };
  // The first frame a bomb on each start cell can hold the mover; kForever for none.
  std::array<int32_t, 4> holds{};
  holds.fill(kForever);
  // A player with bomb passing walks over every bomb: none holds it or stands in its way.
  const bool passes = PassesBombs(board, mover.Seat);
  for (int32_t i = 0; i < startCount && !passes; ++i)
    for (const TBoardBomb& b : board.Bombs)
      if (b.Cell == starts[size_t(i)])
        holds[size_t(i)] = std::min(holds[size_t(i)], HoldFrame(b, mover.Seat));
  // A body that cannot be off such a bomb in time leaves it as soon as it can: the owner may
  // not walk straight away. The soonest is lining up on another cell it overlaps, or a step on
  // from lining up on the bomb's.
  for (int32_t i = 0; i < startCount; ++i) {
    if (holds[size_t(i)] == kForever) continue;
    auto readyOn = [&](int32_t cell) {
      return mover.StartFrame +
             int32_t(std::ceil(RestDistance(board, mover.X, mover.Y, mover.StepPx, cell, &danger) /
                               mover.StepPx));
    };
    int32_t soonest = readyOn(starts[size_t(i)]) + stepFrames;
    for (int32_t j = 0; j < startCount; ++j) {
      const TTerrain t = board.At(starts[size_t(j)]).Terrain;
      if (j != i && (t == TTerrain::Free || t == TTerrain::WalkThrough))
        soonest = std::min(soonest, readyOn(starts[size_t(j)]));
    }
    holds[size_t(i)] = std::max(holds[size_t(i)], soonest);
  }
  auto holdOf = [&](int32_t cell) {
    for (int32_t i = 0; i < startCount; ++i)
      if (starts[size_t(i)] == cell) return holds[size_t(i)];
    return kForever;
  };
  for (int32_t cell = 0; cell < kCells; ++cell) {
    TCellSpans& s = spans_[size_t(cell)];
    std::span<const TSpan> fire = danger.Fire(cell);
    // A body that rests across a neighbour is hurt by the neighbour's fire as well.
    std::array<TSpan, 32> restFire{};
    if (slack > 0) {
      std::array<int32_t, 4> covered{};
      const int32_t n = RestingCells(board, mover.X, mover.Y, mover.StepPx, cell, &danger, covered);
      size_t m = 0;
      for (int32_t i = 0; i < n && n > 1; ++i)
        for (const TSpan& f : danger.Fire(covered[size_t(i)]))
          if (m < restFire.size()) restFire[m++] = f;
      if (n > 1) {
        std::sort(restFire.begin(), restFire.begin() + std::ptrdiff_t(m),
                  [](const TSpan& a, const TSpan& b) { return a.From < b.From; });
        fire = {restFire.data(), m};
      }
    }
    s.Normal =
        closed && (*closed)[size_t(cell)]
            ? 0
            : FreeSpans(fire, passes ? danger.ObstacleUntil(cell) : danger.BlockedUntil(cell),
                        s.Span.data(), kMaxSpans);
    s.Total = s.Normal;
    // A start cell may be left although a bomb lies on it. A box may be pushed off its cell,
    // and then the fire it held off reaches there.
    const TTerrain terrain = board.At(cell).Terrain;
    const bool walkable = terrain == TTerrain::Free || terrain == TTerrain::WalkThrough;
    if (isStart(cell) && walkable) {
      s.Total += FreeSpans(fire, -1, s.Span.data() + s.Normal, kMaxSpans);
      // A bomb that may close under the body: the body must have left it by then.
      const int32_t hold = holdOf(cell);
      if (hold < kForever) {
        int32_t kept = s.Normal;
        for (int32_t k = s.Normal; k < s.Total; ++k) {
          TSpan span = s.Span[size_t(k)];
          if (span.From > hold - 1) continue;
          span.To = std::min(span.To, hold - 1);
          s.Span[size_t(kept++)] = span;
        }
        s.Total = kept;
      }
    } else if (board.At(cell).Pushable && !(closed && (*closed)[size_t(cell)])) {
      std::array<TSpan, 2 * kMaxSpans> both{};
      const auto shadow = danger.Shadow(cell);
      std::merge(fire.begin(), fire.end(), shadow.begin(), shadow.end(), both.begin(),
                 [](const TSpan& a, const TSpan& b) { return a.From < b.From; });
      s.Total += FreeSpans({both.data(), fire.size() + shadow.size()}, -1, s.Span.data() + s.Normal,
                           kMaxSpans);
    }
  }

  // Lining up on one of the cells the body overlaps.
  for (int pass = 0; pass < 2 && !started_; ++pass) {
    for (int32_t i = 0; i < startCount; ++i) {
      const int32_t cell = starts[size_t(i)];
      const int32_t ready =
          mover.StartFrame +
          int32_t(std::ceil(RestDistance(board, mover.X, mover.Y, mover.StepPx, cell, &danger) /
                            mover.StepPx));
      const TCellSpans& s = spans_[size_t(cell)];
      // A body grazing an obstacle's cell cannot stand there, unless it is on its way pushing
      // that box: lined up on a cell beside it, with room behind the box. It then goes on from
      // where it is, not from the cell it left.
      const TTerrain terrain = board.At(cell).Terrain;
      const int32_t dir = terrain == TTerrain::Box ? PushingInto(board, mover, cell) : 0;
      if ((terrain == TTerrain::Box && dir == 0) || terrain == TTerrain::Building) continue;
      bool clear = true;
      // Lined up here, the body is off the others: off a bomb there before it may close.
      for (int32_t j = 0; j < startCount; ++j)
        if (pass == 0 && starts[size_t(j)] != cell && ready > holds[size_t(j)]) clear = false;
      // The body leaves the other cells it overlaps in the frame it fits this one.
      for (int32_t j = 0; j < startCount && pass == 0; ++j) {
        const int32_t other = starts[size_t(j)];
        const int32_t until = other == cell ? ready : ready - 1;
        if (until >= mover.StartFrame && danger.FireDuring(other, mover.StartFrame, until))
          clear = false;
      }
      if (!clear) continue;
      for (int32_t k = s.Normal; k < s.Total; ++k) {
        const TSpan span = s.Span[size_t(k)];
        if (span.To < ready) continue;
        // The first pass asks for a clear start; the second takes the first stretch to come.
        if (pass == 0 && span.From > mover.StartFrame) break;
        Relax(StateOf(cell, k, dir), std::max(ready, span.From), -1, -1);
        started_ = pass == 0;
        break;
      }
    }
    if (pass == 0 && !started_) heap_.clear(), ++generation_;
  }

  for (int64_t taken = 0; !heap_.empty() && taken < workLimit_; ++taken) {
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
    const auto [g, state] = heap_.back();
    heap_.pop_back();
    ++work_;
    if (arrival_[size_t(state)] != g) continue;
    const int32_t dirSlot = state % kDirs;
    const int32_t slot = (state / kDirs) % kSlots;
    const int32_t cell = state / (kDirs * kSlots);
    const TSpan here = spans_[size_t(cell)].Span[size_t(slot)];
    if (here.To == kForever) {
      if (!anySafe_) firstSafe_ = g;
      anySafe_ = true;
      if (g < safeArrival_[size_t(cell)]) {
        safeArrival_[size_t(cell)] = g;
        safeState_[size_t(cell)] = state;
      }
    }
    if (g < anyArrival_[size_t(cell)]) {
      anyArrival_[size_t(cell)] = g;
      anyState_[size_t(cell)] = state;
    }
    if (here.To > longestEnd_) {
      longestEnd_ = here.To;
      longestState_ = state;
    }
    if (untilFirstSafe && anySafe_) break;
    if (g > horizon) continue;

    for (int32_t d = 0; d < 4; ++d) {
      const int32_t next = Neighbour(cell, d);
      if (next < 0) continue;
      const TCellSpans& ns = spans_[size_t(next)];
      int32_t from = 0, to = ns.Normal, nextDir = 0;
      if (dirSlot == d + 1) {
        // The box this player pushed lies ahead: it moves on only when the cell behind takes it.
        if (!TakesBox(board, Neighbour(next, d))) continue;
        nextDir = d + 1;
      } else if (board.At(next).Pushable && TakesBox(board, Neighbour(next, d))) {
        from = ns.Normal;
        to = ns.Total;
        nextDir = d + 1;
      }
      for (int32_t k = from; k < to; ++k) {
        const TSpan span = ns.Span[size_t(k)];
        const int32_t depart = std::max(g, span.From - 1);
        if (depart + stepFrames - 1 > here.To) break;
        if (depart + stepFrames > span.To) continue;
        if (slack > 0 && SideFire(danger, cell, next, d, g, depart + stepFrames)) continue;
        Relax(StateOf(next, k, nextDir), depart + stepFrames, state, depart);
      }
    }
  }
}

TFirstStep TPlanner::Trace(int32_t state) const {
  TFirstStep step;
  if (state < 0) return step;
  int32_t child = -1;
  while (parent_[size_t(state)] >= 0) {
    child = state;
    state = parent_[size_t(state)];
  }
  step.Found = true;
  step.From = state / (kDirs * kSlots);
  step.To = child >= 0 ? child / (kDirs * kSlots) : step.From;
  step.DepartFrame = child >= 0 ? depart_[size_t(child)] : arrival_[size_t(state)];
  return step;
}

TFirstStep TPlanner::FirstStepTo(int32_t cell) const { return Trace(safeState_[size_t(cell)]); }

TFirstStep TPlanner::FirstStepToArrival(int32_t cell) const {
  return Trace(anyState_[size_t(cell)]);
}

TFirstStep TPlanner::BestEffort() const { return Trace(longestState_); }

}  // namespace bb::bot
