#pragma once
// The search over (cell, frame): where a player can be, and when, without meeting fire. Each
// cell's timeline is cut into the stretches free of fire and of anything that blocks the way;
// the search finds the earliest arrival in every stretch (waiting where that is safe), with a
// step to the next cell taking as many frames as the walk over 40 pixels at the player's speed,
// and both cells safe while the 36-pixel body is across them. A box is pushed when the cell
// behind it takes it. A bomb's cell is never entered; a body that stands on another player's
// bomb must be off it before the bomb may close under it (its owner walking away), or it would
// be held there until the bomb burns it.
#include <array>
#include <cstdint>
#include <vector>

#include "bot/board.h"
#include "bot/danger.h"

namespace bb::bot {

// Where a player starts from: its position (or an aligned cell) and how fast it walks.
struct TMover {
  double X = 0, Y = 0;
  double StepPx = 2;
  int32_t StartFrame = 0;  // the frame the mover stands there
  // Its seat, whose own bombs never hold it (-1: any bomb may).
  int32_t Seat = -1;
};

// The first thing to do on the way to a cell.
struct TFirstStep {
  bool Found = false;
  int32_t From = 0;         // the cell to stand on first (the mover may have to line up on it)
  int32_t To = 0;           // the next cell, or From when the way ends there
  int32_t DepartFrame = 0;  // the frame to leave From in
};

class TPlanner {
 public:
  // Frames a step of one cell takes at a speed.
  static int32_t StepFrames(double stepPx);

  // Cells the mover keeps out of (it may still leave one it stands on).
  using TClosedCells = std::array<bool, kCells>;

  // Searches from the mover's place; states later than horizon frames are not followed.
  // With untilFirstSafe it stops at the first cell it can hold for good (enough to know a way
  // out exists and how soon).
  void Run(const TBoard& board, const TDangerMap& danger, const TMover& mover,
           int32_t horizon = 700, const TClosedCells* closed = nullptr,
           bool untilFirstSafe = false);

  // The earliest frame the mover can be on the cell and stay there with no fire to come;
  // kForever when it cannot.
  int32_t SafeArrival(int32_t cell) const { return safeArrival_[size_t(cell)]; }
  // The earliest frame the mover can be on the cell at all, if only until fire comes; kForever
  // when it cannot.
  int32_t Arrival(int32_t cell) const { return anyArrival_[size_t(cell)]; }
  // Some cell can be reached and held for good.
  bool AnySafe() const { return anySafe_; }
  // The soonest frame some cell can be reached and held for good; kForever when none can.
  int32_t FirstSafeArrival() const { return firstSafe_; }
  // The first step toward the cell's safe arrival.
  TFirstStep FirstStepTo(int32_t cell) const;
  // The first step toward the cell's earliest arrival, held or not.
  TFirstStep FirstStepToArrival(int32_t cell) const;
  // The way toward the cell that stays longest out of fire, for when no cell is safe for good.
  TFirstStep BestEffort() const;
  // The mover could start at all (its place is not on fire while it lines up).
  bool Started() const { return started_; }
  // The work of every search so far: states taken from the queue, plus a share for each start.
  // The computer player measures its thinking by it, not by the clock, so that its choices are
  // the same on any machine.
  int64_t Work() const { return work_; }
  // Each later Run takes at most this many states from the queue and keeps what it found by
  // then (the earliest arrivals come first, so only the farthest cells are left unknown).
  void LimitWork(int64_t statesPerRun) { workLimit_ = statesPerRun; }

 private:
  static constexpr int32_t kMaxSpans = 8;
  static constexpr int32_t kSlots = 2 * kMaxSpans;  // the cell's stretches, then a start's
  static constexpr int32_t kDirs = 5;  // no box ahead, or the box pushed up/down/left/right
  static constexpr int32_t kStates = kCells * kSlots * kDirs;

  struct TCellSpans {
    std::array<TSpan, kSlots> Span{};
    int32_t Normal = 0;  // stretches [0, Normal) for entering
    int32_t Total = 0;   // [Normal, Total) for starting on the cell
  };
  static int32_t StateOf(int32_t cell, int32_t slot, int32_t dir) {
    return (cell * kSlots + slot) * kDirs + dir;
  }
  void Relax(int32_t state, int32_t arrival, int32_t parent, int32_t depart);
  TFirstStep Trace(int32_t state) const;

  std::array<TCellSpans, kCells> spans_{};
  std::vector<int32_t> arrival_ = std::vector<int32_t>(kStates);
  std::vector<int32_t> parent_ = std::vector<int32_t>(kStates);
  std::vector<int32_t> depart_ = std::vector<int32_t>(kStates);
  std::vector<uint32_t> stamp_ = std::vector<uint32_t>(kStates);
  uint32_t generation_ = 0;
  std::vector<std::pair<int32_t, int32_t>> heap_;
  std::array<int32_t, kCells> safeArrival_{};
  std::array<int32_t, kCells> safeState_{};
  std::array<int32_t, kCells> anyArrival_{};
  std::array<int32_t, kCells> anyState_{};
  int32_t longestState_ = -1;
  int32_t longestEnd_ = -1;
  bool anySafe_ = false;
  int32_t firstSafe_ = kForever;
  bool started_ = false;
  int64_t work_ = 0;
  int64_t workLimit_ = int64_t(kStates) * 64;
};

}  // namespace bb::bot
