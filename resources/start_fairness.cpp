/*
 * Measures how each start of a level is placed and lists where later starts differ from the first.
 * MeasureStarts turns every start into a grid cell, then runs StepsFrom from it twice: over the
 * cells a player can walk now, for its room, and with breakable obstacles treated as gone, for its
 * nearest rival. StartUnfairness compares the finished measures and numbers them by their
 * position, so they must stay in seat order.
 */
#include "resources/start_fairness.h"

#include <algorithm>
#include <array>
#include <deque>

namespace bb {

namespace {

using TSteps = std::array<std::array<int32_t, kGridRows>, kGridColumns>;

// Players walk through cells without an obstacle and through the walk-through kind.
bool Walkable(const TMapCell& cell) {
  return cell.Obstacle < 1 || cell.Obstacle == kWalkThroughObstacle;
}

// What fire never removes stops the way to a rival for good.
bool Lasting(const TMapCell& cell) { return !Walkable(cell) && cell.Breakable == 0; }

TPoint StartCell(const TPoint& start) {
  // Clamped first so that x is never negative and the division and remainder below give the cell
  // and the offset inside it.
  const int32_t x = std::clamp(start.X, 0, kLastStartX);
  const int32_t y = std::clamp(start.Y, 0, kLastStartY);
  // The nearest corner; exactly half a cell rounds down, as the game places bombs.
  const int32_t c = x / kCellPx + (x % kCellPx > kCellPx / 2 ? 1 : 0);
  const int32_t r = y / kCellPx + (y % kCellPx > kCellPx / 2 ? 1 : 0);
  return {c, r};
}

// Steps from `from` to every cell that `open` lets a player through (-1: never reached).
template <typename TOpen>
TSteps StepsFrom(const TMapGrid& grid, TPoint from, TOpen open) {
  TSteps steps;
  for (auto& column : steps) column.fill(-1);
  // The start cell counts as reached without asking open, so a start on an obstacle is still
  // measured.
  steps[size_t(from.X)][size_t(from.Y)] = 0;
  std::deque<TPoint> todo{from};
  constexpr TPoint kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!todo.empty()) {
    const TPoint at = todo.front();
    todo.pop_front();
    for (const TPoint& step : kNeighbours) {
      const TPoint next{at.X + step.X, at.Y + step.Y};
      if (next.X < 0 || next.X >= kGridColumns || next.Y < 0 || next.Y >= kGridRows) continue;
      int32_t& seen = steps[size_t(next.X)][size_t(next.Y)];
      // The queue hands out cells in order of distance, so the first visit is by a shortest way
      // and no cell is queued twice.
      if (seen >= 0 || !open(grid[size_t(next.X)][size_t(next.Y)])) continue;
      seen = steps[size_t(at.X)][size_t(at.Y)] + 1;
      todo.push_back(next);
    }
  }
  return steps;
}

}  // namespace

std::vector<TStartMeasure> MeasureStarts(const TLevel& level) {
  std::vector<TStartMeasure> measures;
  // All cells are worked out first, since each measure below reads those of its rivals.
  for (const TPoint& start : level.Starts()) measures.push_back({StartCell(start), 0, -1});
  for (TStartMeasure& measure : measures) {
    const TSteps walking = StepsFrom(level.Grid, measure.Cell, Walkable);
    for (const auto& column : walking)
      measure.Room += int32_t(std::count_if(column.begin(), column.end(), [](int32_t steps) {
        // Unreached cells hold -1 and must not count; with 3 steps on open ground the most is 1 +
        // 4 + 8 + 12 = 25 cells.
        return steps >= 0 && steps <= kRoomSteps;
      }));
    const TSteps cleared =
        StepsFrom(level.Grid, measure.Cell, [](const TMapCell& cell) { return !Lasting(cell); });
    for (const TStartMeasure& rival : measures) {
      // Told apart by address, not by cell, so two starts on the same cell are rivals at 0 steps.
      if (&rival == &measure) continue;
      const int32_t steps = cleared[size_t(rival.Cell.X)][size_t(rival.Cell.Y)];
      if (steps >= 0 && (measure.RivalSteps < 0 || steps < measure.RivalSteps))
        measure.RivalSteps = steps;
    }
  }
  return measures;
}

std::vector<std::string> StartUnfairness(const std::vector<TStartMeasure>& measures) {
  std::vector<std::string> faults;
  if (measures.empty()) return faults;
  const TStartMeasure& first = measures.front();
  auto rival = [](int32_t steps) {
    return steps < 0 ? std::string("no rival it can reach") : std::to_string(steps) + " steps";
  };
  for (size_t k = 1; k < measures.size(); ++k) {
    const std::string name = "start " + std::to_string(k + 1);
    if (measures[k].Room != first.Room)
      faults.push_back(name + " has room " + std::to_string(measures[k].Room) + ", start 1 has " +
                       std::to_string(first.Room));
    // Two starts that both reach no rival hold -1 and count as equal.
    if (measures[k].RivalSteps != first.RivalSteps)
      faults.push_back(name + "'s nearest rival is " + rival(measures[k].RivalSteps) +
                       " away, start 1's " + rival(first.RivalSteps));
  }
  return faults;
}

}  // namespace bb
