#include "bot/computer_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bot/bomb_check.h"
#include "bot/caution.h"
#include "bot/resting_place.h"
#include "bot/steering.h"
#include "game/goods.h"
#include "game/level.h"

namespace bb::bot {

namespace {

// What the goals are worth, in frames of walking the computer would spend on them.
constexpr int32_t kBoxValue = 80;
constexpr int32_t kGrassValue = 15;
constexpr int32_t kHitValue = 160;
constexpr int32_t kNearValue = 40;
// The farthest (frames of walking) a place may be for its bomb's hit to count.
constexpr int32_t kHitReachFrames = 30;
// Ticks without a step after which another player counts as standing still.
constexpr int64_t kStillTicks = 30;
// Per step (one for open ground, three through a box) on the way to the other player.
constexpr int32_t kApproachValue = 24;
// Cells from the other player within which another player's bomb in hand counts as a threat.
constexpr int32_t kThreatCells = 6;
// Cells from the other player within which places that may catch it are looked for.
constexpr int32_t kTrapCells = 4;
// Cells from its bomb within which the other player could answer it with a bomb of its own
// before it has got away.
constexpr int32_t kAnswerCells = 3;
// A goal already chosen keeps this much: a near tie does not make it turn back and forth.
constexpr int32_t kKeepValue = 40;
// A goal on a cell that fire will still sweep: waiting there holds only by the frame.
constexpr int32_t kBurningPenalty = 250;
// Hit points ahead before a hit is traded for a hit.
constexpr int32_t kTradeLead = 4;
// Ticks after the other player's last bomb that a fight is still on.
constexpr int64_t kFightTicks = 600;
// How many places for a bomb are checked for a way out in one choice.
constexpr int32_t kBombChecks = 10;
// Ticks pressing against something that does not give before that cell is left out of plans.
constexpr int32_t kStuckTicks = 6;
constexpr int32_t kAvoidTicks = 60;

constexpr int32_t kDirStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

int32_t Distance(int32_t a, int32_t b) {
  return std::abs(ColOf(a) - ColOf(b)) + std::abs(RowOf(a) - RowOf(b));
}

}  // namespace

TComputerPlayer::TComputerPlayer(int32_t player, TStrength strength, uint64_t seed)
    : me_(std::clamp(player, 0, kMaxSeats - 1)),
      traits_(TraitsOf(strength)),
      style_(FightStyleOf(strength)),
      random_(seed * 2 + uint64_t(me_)),
      perception_(me_, traits_, seed),
      hesitation_(traits_.HesitateFrames) {
  candidates_.reserve(kCells);
  queue_.reserve(kCells * 4);
  for (TPlanner* planner : {&planner_, &escape_, &rival_}) planner->LimitWork(kSearchWork);
}

bool TComputerPlayer::MayPause(const TBoardPlayer& self) const {
  const int32_t here = NearestCellIndex(self.X, self.Y);
  if (RestDistance(seen_, self.X, self.Y, self.StepPx, here, &danger_) != 0) return false;
  std::array<int32_t, 4> cells{};
  const int32_t n = OverlappedCells(self.X, self.Y, cells);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t cell = cells[size_t(i)];
    if (!danger_.SafeFrom(cell, 1) ||
        std::any_of(seen_.Bombs.begin(), seen_.Bombs.end(),
                    [&](const TBoardBomb& b) { return b.Cell == cell; }))
      return false;
  }
  return true;
}

bool TComputerPlayer::MayRefine() const { return Work() - tickWorkStart_ < kRefineWork; }

void TComputerPlayer::Perceive() {
  // The others' new bombs stand in the way at once, but their fire counts only once noticed;
  // the power-ups it keeps off below are all that lie there, noticed or not.
  perception_.See(board_, seen_);
  PlanOwnRemoteBombs(seen_, me_, remote_.Holding());
  AddUnaskedBomb(seen_, me_);
  auto keepOffAvoided = [&] {
    for (int32_t cell = 0; cell < kCells; ++cell)
      closed_[size_t(cell)] = avoidUntil_[size_t(cell)] > tick_;
  };
  keepOffAvoided();
  auto close = [](TPlanner::TClosedCells& cells, const TBoardGoods& g) {
    cells[size_t(g.Cell)] = true;
    if (g.Reach >= 0) cells[size_t(g.Reach)] = true;
  };
  // Past 5 pixels a frame the walk can no longer stop where the body fits a cell: a player that
  // fast keeps off speed power-ups (unless a way out of fire needs one, see Decide). Fire never
  // burns a power-up away, though: when the ones it keeps off wall the other player off, it
  // takes one rather than wait for good.
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const bool fast = self.StepPx + kSpeedBoost / 1000 > kFitPx + 1 + 1e-9;
  if (fast) {
    const bool open = ReachesRival(closed_);
    for (const TBoardGoods& g : board_.Goods)
      if (g.Kind == kGoodsSpeed) close(closed_, g);
    if (open && !ReachesRival(closed_)) keepOffAvoided();
  }
  KeepOffExtended(seen_, me_, shunned_, closed_);
  // A reach power-up taken while its own bombs lie would make their fire longer than planned
  // for: it waits until they have gone off.
  for (const TBoardGoods& g : board_.Goods)
    if (g.Kind == kGoodsPower && self.BombCount > 0) close(closed_, g);
  // Another player with a bomb in hand lays it on the cell nearest to it: a body that walks onto
  // that cell may be held on it once that player steps off. (Where it truly stands: the aiming
  // error is for aiming.)
  for (int32_t i = 0; i < seen_.Seats; ++i) {
    const TBoardPlayer& other = board_.Players[size_t(i)];
    if (i != me_ && !other.Defeated && other.BombCount < other.MaxBombs)
      closed_[size_t(NearestCellIndex(other.X, other.Y))] = true;
  }
  // A bomb's fire reaches as far as its owner's reach when it goes off, so the way out of a bomb
  // about to be laid keeps off reach power-ups as well.
  layClosed_ = closed_;
  for (const TBoardGoods& g : board_.Goods)
    if (g.Kind == kGoodsPower) close(layClosed_, g);
}

bool TComputerPlayer::ReachesRival(const TPlanner::TClosedCells& closed) {
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  if (rival.Defeated) return true;
  const int32_t target = NearestCellIndex(rival.X, rival.Y);
  std::array<bool, kCells> seen{};
  queue_.clear();
  // Over open ground and grass (bombs go off in time), not through closed cells.
  std::array<int32_t, 4> starts{};
  const int32_t n = OverlappedCells(self.X, self.Y, starts);
  for (int32_t i = 0; i < n; ++i) {
    seen[size_t(starts[size_t(i)])] = true;
    queue_.push_back(starts[size_t(i)]);
  }
  for (size_t head = 0; head < queue_.size(); ++head) {
    const int32_t cell = queue_[head];
    if (cell == target) return true;
    for (const auto& d : kDirStep) {
      const int32_t c = ColOf(cell) + d[0], r = RowOf(cell) + d[1];
      if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) continue;
      const int32_t next = CellIndex(c, r);
      const TTerrain t = seen_.At(next).Terrain;
      if (seen[size_t(next)] || closed[size_t(next)] || t == TTerrain::Box ||
          t == TTerrain::Building)
        continue;
      seen[size_t(next)] = true;
      queue_.push_back(next);
    }
  }
  return false;
}

bool TComputerPlayer::SomethingChanged() {
  // Bombs, fire, power-ups, obstacles and hit points: any change asks for a new goal.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  // A bomb not yet noticed is no reason to think again.
  for (const TBoardBomb& b : seen_.Bombs)
    if (b.Noticed) mix(uint64_t(b.Cell) * 7 + uint64_t(b.Owner));
  mix(seen_.Fires.empty() ? 0 : 1);
  for (const TBoardGoods& g : seen_.Goods) mix(uint64_t(g.Cell) + 1000);
  for (int32_t i = 0; i < kCells; ++i) mix(uint64_t(seen_.At(i).Terrain));
  for (const TBoardPlayer& p : seen_.Players) mix(uint64_t(p.HitPoints) + 5000);
  const bool changed = h != signature_;
  signature_ = h;
  return changed;
}

void TComputerPlayer::ComputeApproach() {
  approach_.fill(kForever);
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  if (rival.Defeated) return;
  const int32_t start = NearestCellIndex(rival.X, rival.Y);
  approach_[size_t(start)] = 0;
  queue_.clear();
  queue_.push_back(start);
  // Steps over open ground cost 1, through a box 3; buildings are no way.
  for (size_t head = 0; head < queue_.size(); ++head) {
    const int32_t cell = queue_[head];
    for (const auto& d : kDirStep) {
      const int32_t c = ColOf(cell) + d[0], r = RowOf(cell) + d[1];
      if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) continue;
      const int32_t next = CellIndex(c, r);
      const TBoardCell& t = seen_.At(next);
      if (t.Terrain == TTerrain::Building) continue;
      const int32_t cost = t.Terrain == TTerrain::Box ? 3 : 1;
      if (approach_[size_t(cell)] + cost < approach_[size_t(next)]) {
        approach_[size_t(next)] = approach_[size_t(cell)] + cost;
        queue_.push_back(next);
      }
    }
  }
}

int32_t TComputerPlayer::BombValue(int32_t cell, int32_t arrival, bool& threatens) const {
  threatens = false;
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  for (const TBoardBomb& b : board_.Bombs)
    if (b.Cell == cell) return 0;
  std::array<int32_t, 4> rivalCells{};
  const int32_t rivalCount = rival.Defeated ? 0 : OverlappedCells(rival.X, rival.Y, rivalCells);
  const int32_t rivalCell = NearestCellIndex(rival.X, rival.Y);
  int32_t value = 0;
  bool hits = false, near = false;
  auto burn = [&](int32_t c) {
    for (int32_t i = 0; i < rivalCount; ++i)
      if (rivalCells[size_t(i)] == c) hits = true;
    if (!rival.Defeated && Distance(c, rivalCell) <= 1) near = true;
  };
  burn(cell);
  for (const auto& d : kDirStep) {
    for (int32_t i = 1; i <= self.Power; ++i) {
      const int32_t c = ColOf(cell) + i * d[0], r = RowOf(cell) + i * d[1];
      if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) break;
      const int32_t next = CellIndex(c, r);
      const TBoardCell& t = seen_.At(next);
      if (t.Terrain != TTerrain::Free) {
        // Boxes another bomb breaks anyway are worth nothing more.
        if (t.Breakable && danger_.BreakFrame(next) < 0)
          value += t.Terrain == TTerrain::WalkThrough ? kGrassValue : kBoxValue;
        break;
      }
      burn(next);
    }
  }
  // The other player moves on while it walks there: a hit counts only from a place reached
  // about as soon as it takes that player to step out of the way.
  // One that stands still waits for it.
  const bool still = tick_ - movedTick_[size_t(rivalSeat_)] >= kStillTicks;
  threatens = (hits || near) && (still || arrival <= kHitReachFrames);
  if (hits && threatens) value += kHitValue;
  if (near && threatens) value += kNearValue;
  return value;
}

int32_t TComputerPlayer::CheckBomb(int32_t cell, int32_t arrival, int32_t value) {
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const TBoardBomb bomb = PlannedBomb(seen_, me_, cell, arrival + 1);
  trial_.Build(seen_, &bomb, LayMargins(traits_));
  const TRestingPlace rest = RestingPlace(seen_, self.X, self.Y, self.StepPx, cell, &danger_);
  escape_.Run(seen_, trial_, TMover{rest.X, rest.Y, self.StepPx, arrival, me_}, arrival + 400,
              &layClosed_, true);
  if (!escape_.Started() || !escape_.AnySafe()) return 0;
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  if (!traits_.WeighsEscapes || rival.Defeated) return value;
  if (!SafeFromAnswer(bomb, rest.X, rest.Y, arrival)) return 0;
  const int32_t rivalCell = NearestCellIndex(rival.X, rival.Y);
  if (Distance(cell, rivalCell) > self.Power + 2) return value;
  // One standing still stays where it is until it sees the bomb.
  const bool still = tick_ - movedTick_[size_t(rivalSeat_)] >= kStillTicks;
  if (RivalCaught(bomb, still ? arrival : 0)) return value + style_.TrapValue;
  const int32_t slack = bomb.ExplodeFrame - rival_.FirstSafeArrival();
  if (slack < 60) value += style_.SqueezeValue * (60 - std::max(slack, 0)) / 60;
  return value;
}

void TComputerPlayer::ChooseGoal() {
  nextGoalTick_ = tick_ + traits_.ReplanFrames;
  const int32_t previous = goal_;
  goal_ = -1;
  goalBomb_ = false;
  goalChain_ = false;
  if (!planner_.AnySafe()) return;
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  ComputeApproach();
  std::array<int32_t, kCells> goods{};
  for (const TBoardGoods& g : seen_.Goods)
    goods[size_t(g.Cell)] += GoodsWorth(g.Kind, traits_.GoodsValue, self);
  const bool canBomb = self.BombCount < self.MaxBombs;

  // Where it could still get to were the other players to lay a bomb where they stand now.
  const bool threat = BuildThreat();

  candidates_.clear();
  for (int32_t cell = 0; cell < kCells; ++cell) {
    const int32_t arrival = planner_.SafeArrival(cell);
    if (arrival > traits_.LookAheadFrames || shunned_[size_t(cell)]) continue;
    TCandidate c;
    c.Cell = cell;
    const int32_t approach = std::min(approach_[size_t(cell)], 40);
    c.Score = goods[size_t(cell)] - arrival - kApproachValue * approach +
              (cell == previous ? kKeepValue : 0);
    if (!danger_.SafeFrom(cell, 1)) c.Score -= kBurningPenalty;
    c.Score -= DiseaseRoomCost(seen_, me_, cell);
    if (threat && rival_.SafeArrival(cell) == kForever) c.Score -= traits_.TrapFear;
    c.BombValue = canBomb ? BombValue(cell, arrival, c.Threatens) : 0;
    candidates_.push_back(c);
  }
  if (candidates_.empty()) return;
  if (canBomb) CheckTraps();
  auto total = [](const TCandidate& c) { return c.Score + c.BombValue; };
  // The best place, its bomb's way out checked; a bomb without one is worth nothing.
  for (int32_t checks = 0;; ++checks) {
    auto best = std::max_element(
        candidates_.begin(), candidates_.end(),
        [&](const TCandidate& a, const TCandidate& b) { return total(a) < total(b); });
    if (best->BombValue <= 0 || best->Checked) break;
    best->Checked = true;
    best->BombValue = checks < kBombChecks && MayRefine()
                          ? CheckBomb(best->Cell, planner_.SafeArrival(best->Cell), best->BombValue)
                          : 0;
  }
  // A bomb whose way out was not checked is worth nothing: only checked ones compete.
  for (TCandidate& c : candidates_)
    if (!c.Checked) c.BombValue = 0;
  std::sort(candidates_.begin(), candidates_.end(),
            [&](const TCandidate& a, const TCandidate& b) { return total(a) > total(b); });
  size_t pick = 0;
  if (traits_.ErrorPercent > 0 && candidates_.size() > 1 &&
      int32_t(random_() % 100) < traits_.ErrorPercent)
    pick = 1 + size_t(random_() % std::min<size_t>(6, candidates_.size() - 1));
  // A slip never lays an unchecked bomb.
  const TCandidate& chosen = candidates_[pick];
  goal_ = chosen.Cell;
  goalBomb_ = chosen.BombValue > 0 && chosen.Checked;
  goalChain_ = chosen.Chain;
  trade_ = false;
  if (!goalBomb_ && canBomb && WorthATrade()) {
    goal_ = NearestCellIndex(self.X, self.Y);
    goalChain_ = false;
    goalBomb_ = trade_ = true;
  }
}

bool TComputerPlayer::SafeFromAnswer(const TBoardBomb& mine, double x, double y, int32_t startFrame,
                                     bool anyDistance) {
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  if (!traits_.WeighsEscapes || rival.Defeated || rival.BombCount >= rival.MaxBombs) return true;
  const int32_t rivalCell = NearestCellIndex(rival.X, rival.Y);
  if (!anyDistance && Distance(mine.Cell, rivalCell) > kAnswerCells) return true;
  // The other player lays its bomb where it stands as soon as this one lies.
  const std::array<TBoardBomb, 2> bombs{
      mine, PlannedBomb(seen_, rivalSeat_, rivalCell, mine.ExplodeFrame - kFuseFrames)};
  trial_.Build(seen_, bombs, LayMargins(traits_));
  escape_.Run(seen_, trial_, TMover{x, y, self.StepPx, startFrame, me_}, startFrame + 400,
              &layClosed_, true);
  return escape_.Started() && escape_.AnySafe();
}

bool TComputerPlayer::RivalFree() {
  if (rivalFreeTick_ == tick_) return rivalFree_;
  rivalFreeTick_ = tick_;
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  trial_.Build(seen_, nullptr, TDangerMargins{0, 0});
  rival_.Run(seen_, trial_, TMover{rival.X, rival.Y, rival.StepPx, 0, rivalSeat_}, 400, nullptr,
             true);
  rivalFree_ = rival_.Started() && rival_.AnySafe();
  return rivalFree_;
}

bool TComputerPlayer::RivalCaught(const TBoardBomb& bomb, int32_t delay) {
  // Caught already (or so it seems: its own open bombs it may walk over) is no bomb's doing.
  if (!RivalFree()) return false;
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  // The fire as it will be, without the margins of a plan: the other player needs none.
  trial_.Build(seen_, &bomb, TDangerMargins{0, 0});
  // Where can the other player go when this bomb lies there, starting once it has seen it? Not
  // even lined up on a cell before fire comes is caught as well.
  rival_.Run(seen_, trial_,
             TMover{rival.X, rival.Y, rival.StepPx, delay + style_.RivalReactFrames, rivalSeat_},
             delay + 400, nullptr, true);
  return !rival_.Started() || !rival_.AnySafe();
}

bool TComputerPlayer::StrikeNow() {
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  if (style_.StrikeEvery <= 0 || tick_ % style_.StrikeEvery != 0 || rival.Defeated || !MayRefine())
    return false;
  const int32_t here = NearestCellIndex(self.X, self.Y);
  if (Distance(here, NearestCellIndex(rival.X, rival.Y)) > self.Power + 1) return false;
  bool threatens = false;
  BombValue(here, 0, threatens);
  if (!threatens || !CanLaySafely(seen_, me_, trial_, escape_, &layClosed_, LayMargins(traits_)))
    return false;
  const TBoardBomb bomb = PlannedBomb(seen_, me_, here, 1);
  return SafeFromAnswer(bomb, self.X, self.Y, 0) && RivalCaught(bomb, 0);
}

bool TComputerPlayer::BuildThreat() {
  if (traits_.TrapFear <= 0 || !MayRefine()) return false;
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const int32_t here = NearestCellIndex(self.X, self.Y);
  // The player it goes after, and with more seats the nearest other one as well.
  std::array<TBoardBomb, 2> bombs{};
  size_t count = 0;
  auto add = [&](int32_t seat) {
    const TBoardPlayer& other = seen_.Players[size_t(seat)];
    if (seat == me_ || other.Defeated || other.BombCount >= other.MaxBombs || count >= bombs.size())
      return;
    const int32_t cell = NearestCellIndex(other.X, other.Y);
    if (count > 0 && (bombs[0].Cell == cell || Distance(cell, here) > kThreatCells)) return;
    bombs[count++] = ThreatBomb(seen_, seat, cell);
  };
  add(rivalSeat_);
  if (seen_.Seats > kMinSeats) {
    int32_t nearest = -1, best = 0;
    for (int32_t i = 0; i < seen_.Seats; ++i) {
      const TBoardPlayer& other = seen_.Players[size_t(i)];
      if (i == me_ || i == rivalSeat_ || other.Defeated) continue;
      const int32_t d = Distance(NearestCellIndex(other.X, other.Y), here);
      if (nearest < 0 || d < best) nearest = i, best = d;
    }
    if (nearest >= 0) add(nearest);
  }
  if (count == 0) return false;
  trial_.Build(seen_, std::span<const TBoardBomb>(bombs.data(), count), TDangerMargins{});
  rival_.Run(seen_, trial_, TMover{self.X, self.Y, self.StepPx, 0, me_}, 400, &closed_);
  return true;
}

void TComputerPlayer::CheckTraps() {
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  // A bomb that catches the other player lies beside it, and it must be close to reach it in
  // time.
  if (style_.TrapChecks <= 0 || rival.Defeated ||
      Distance(NearestCellIndex(self.X, self.Y), NearestCellIndex(rival.X, rival.Y)) > kTrapCells)
    return;
  std::array<size_t, kCells> order{};
  size_t n = 0;
  for (size_t i = 0; i < candidates_.size(); ++i) {
    const TCandidate& c = candidates_[i];
    if (c.Threatens && c.BombValue > 0 && planner_.SafeArrival(c.Cell) <= style_.TrapReachFrames)
      order[n++] = i;
  }
  const size_t checks = std::min(n, size_t(style_.TrapChecks));
  std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(checks),
                    order.begin() + std::ptrdiff_t(n), [&](size_t a, size_t b) {
                      const int32_t fa = planner_.SafeArrival(candidates_[a].Cell);
                      const int32_t fb = planner_.SafeArrival(candidates_[b].Cell);
                      return fa != fb ? fa < fb : candidates_[a].Cell < candidates_[b].Cell;
                    });
  // At most half the tick's refining: the places that break boxes still get theirs.
  for (size_t k = 0; k < checks && Work() - tickWorkStart_ < kRefineWork / 2; ++k) {
    TCandidate& c = candidates_[order[k]];
    c.Checked = true;
    c.BombValue = CheckBomb(c.Cell, planner_.SafeArrival(c.Cell), c.BombValue);
  }
  // A place that fire is about to sweep can be left again: a bomb laid there goes off with that
  // fire, soon, and may catch the other player where it waits for the first blast to pass.
  if (!style_.ChainTraps) return;
  n = 0;
  for (int32_t cell = 0; cell < kCells; ++cell) {
    const int32_t arrival = planner_.Arrival(cell);
    if (planner_.SafeArrival(cell) < kForever || arrival > style_.TrapReachFrames) continue;
    bool threatens = false;
    const int32_t value = BombValue(cell, arrival, threatens);
    if (threatens && value > 0) order[n++] = size_t(cell);
  }
  const size_t chains = std::min(n, size_t(style_.TrapChecks));
  std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(chains),
                    order.begin() + std::ptrdiff_t(n), [&](size_t a, size_t b) {
                      const int32_t fa = planner_.Arrival(int32_t(a));
                      const int32_t fb = planner_.Arrival(int32_t(b));
                      return fa != fb ? fa < fb : a < b;
                    });
  for (size_t k = 0; k < chains && Work() - tickWorkStart_ < kRefineWork / 2; ++k) {
    const int32_t cell = int32_t(order[k]);
    const int32_t arrival = planner_.Arrival(cell);
    bool threatens = false;
    const int32_t value = BombValue(cell, arrival, threatens);
    const int32_t checked = CheckBomb(cell, arrival, value);
    // Only a trap is worth walking into fire's way for, and only with a way out that still
    // holds were the other player to answer it.
    if (checked < style_.TrapValue) continue;
    const TBoardBomb bomb = PlannedBomb(seen_, me_, cell, arrival + 1);
    const TRestingPlace rest = RestingPlace(seen_, self.X, self.Y, self.StepPx, cell, &danger_);
    if (!SafeFromAnswer(bomb, rest.X, rest.Y, arrival, true)) continue;
    TCandidate c;
    c.Cell = cell;
    c.Score = -arrival - kApproachValue * std::min(approach_[size_t(cell)], 40);
    c.BombValue = checked;
    c.Checked = c.Threatens = c.Chain = true;
    candidates_.push_back(c);
  }
}

bool TComputerPlayer::WorthATrade() {
  const TBoardPlayer& self = seen_.Players[size_t(me_)];
  const TBoardPlayer& rival = seen_.Players[size_t(rivalSeat_)];
  if (!traits_.WeighsEscapes || rival.Defeated || self.HitPoints < rival.HitPoints + kTradeLead ||
      tick_ - rivalBombTick_ > kFightTicks || !MayRefine())
    return false;
  const int32_t cell = NearestCellIndex(self.X, self.Y);
  if (Distance(cell, NearestCellIndex(rival.X, rival.Y)) > self.Power) return false;
  const TBoardBomb bomb = PlannedBomb(seen_, me_, cell, 1);
  trial_.Build(seen_, &bomb);
  rival_.Run(seen_, trial_, TMover{rival.X, rival.Y, rival.StepPx, 0, rivalSeat_}, 400, nullptr,
             true);
  return !rival_.AnySafe();
}

void TComputerPlayer::Unstick(const TPlayerCommand& cmd) {
  const TBoardPlayer& self = board_.Players[size_t(me_)];
  const bool pressing = cmd.Up || cmd.Down || cmd.Left || cmd.Right;
  if (pressing && self.X == lastX_ && self.Y == lastY_) {
    if (++stuckTicks_ >= kStuckTicks) {
      // Something the board does not show stands in the way: keep that cell out of the plans.
      const int32_t d = cmd.Up ? 0 : cmd.Down ? 1 : cmd.Left ? 2 : 3;
      const int32_t here = NearestCellIndex(self.X, self.Y);
      const int32_t c = ColOf(here) + kDirStep[d][0], r = RowOf(here) + kDirStep[d][1];
      if (c >= 0 && c < kGridColumns && r >= 0 && r < kGridRows)
        avoidUntil_[size_t(CellIndex(c, r))] = tick_ + kAvoidTicks;
      stuckTicks_ = 0;
      nextGoalTick_ = tick_;
    }
  } else {
    stuckTicks_ = 0;
  }
  lastX_ = self.X;
  lastY_ = self.Y;
}

TPlayerCommand TComputerPlayer::Decide(TGameHub& hub) {
  if (hub.FMatchPhase != kMatchPlaying) return {};
  ReadBoard(hub, board_);
  const TBoardPlayer& self = board_.Players[size_t(me_)];
  if (self.Defeated) return {};
  rivalSeat_ = ChooseRival(board_, me_, rivalSeat_);
  ++tick_;
  for (int32_t i = 0; i < board_.Seats; ++i) {
    const TBoardPlayer& p = board_.Players[size_t(i)];
    if (p.X != lastSeen_[size_t(i)].X || p.Y != lastSeen_[size_t(i)].Y)
      movedTick_[size_t(i)] = tick_;
    lastSeen_[size_t(i)] = {p.X, p.Y};
  }
  tickWorkStart_ = Work();
  Perceive();
  if (std::any_of(board_.Bombs.begin(), board_.Bombs.end(),
                  [&](const TBoardBomb& b) { return b.Owner != me_; }))
    rivalBombTick_ = tick_;
  danger_.Build(seen_, nullptr, WalkMargins(traits_));
  const TMover mover{self.X, self.Y, self.StepPx, 0, me_};
  const int32_t horizon = traits_.LookAheadFrames + kFuseFrames;
  planner_.Run(seen_, danger_, mover, horizon, &closed_);
  bool planSafe = planner_.AnySafe();
  if (!planSafe && PutOffRemoteBombs(seen_, me_, remote_.Holding())) {
    danger_.Build(seen_);
    planner_.Run(seen_, danger_, mover, horizon, &closed_);
    planSafe = planner_.AnySafe();
  }
  if (!planSafe) {
    // No way out with the margins and the cells it keeps off: it takes the way that holds as
    // close to the fire as its strength dares rather than fire.
    closed_.fill(false);
    danger_.Build(seen_, nullptr, LastMomentMargins(traits_));
    planner_.Run(seen_, danger_, mover, horizon);
    // A strength that does not dodge in the last frames sees no way out and stands.
    if (!planner_.AnySafe() && traits_.LastMomentFrames > 0) {
      Unstick({});
      return {};
    }
  }
  const bool changed = SomethingChanged();
  const auto arrivalOf = [&](int32_t cell) {
    return goalChain_ ? planner_.Arrival(cell) : planner_.SafeArrival(cell);
  };
  if (changed || tick_ >= nextGoalTick_ || goal_ < 0 || arrivalOf(goal_) == kForever) ChooseGoal();

  TFirstStep step = goal_ < 0    ? TFirstStep{}
                    : goalChain_ ? planner_.FirstStepToArrival(goal_)
                                 : planner_.FirstStepTo(goal_);
  if (!step.Found) step = planner_.BestEffort();
  TPlayerCommand cmd;
  if (step.Found) {
    const int32_t ready = int32_t(std::ceil(
        RestDistance(seen_, self.X, self.Y, self.StepPx, step.From, &danger_) / self.StepPx));
    const bool go = step.To != step.From && step.DepartFrame <= ready;
    cmd = Steer(seen_, &danger_, self.X, self.Y, self.StepPx, step.From, step.To, go, me_);
    if (hesitation_.Holds(tick_, goal_, cmd.Up || cmd.Down || cmd.Left || cmd.Right,
                          MayPause(self)))
      cmd = {};
    const bool there = step.From == goal_ && step.To == goal_ &&
                       RestDistance(seen_, self.X, self.Y, self.StepPx, goal_, &danger_) == 0;
    const bool allowed =
        self.BombCount < self.MaxBombs && self.BombPauseOver &&
        std::find(self.BombCells.begin(), self.BombCells.end(), goal_) == self.BombCells.end();
    if (goalBomb_ && there && hesitation_.LayNow(tick_, goal_) &&
        (trade_ ? allowed
                : CanLaySafely(seen_, me_, trial_, escape_, &layClosed_, LayMargins(traits_)) &&
                      SafeFromAnswer(PlannedBomb(seen_, me_, goal_, 1), self.X, self.Y, 0))) {
      cmd.Bomb = true;
      goalBomb_ = false;
      nextGoalTick_ = tick_ + 1;
    }
  }
  // Wherever it is going, a bomb here now that leaves the other player no way out is laid.
  if (!cmd.Bomb && StrikeNow()) {
    // Standing still for the frame: the bomb lands on the cell its way out was planned from.
    cmd = TPlayerCommand{};
    cmd.Bomb = true;
    goalBomb_ = false;
    nextGoalTick_ = tick_ + 1;
  }
  kicker_.Kick(seen_, me_, planSafe, trial_, escape_, &layClosed_, cmd);
  if (remote_.Press(seen_, me_, planSafe, trial_, escape_, &layClosed_)) cmd.Bomb = true;
  Unstick(cmd);
  return ThroughTheDisease(cmd, self);
}

}  // namespace bb::bot
