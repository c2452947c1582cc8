#pragma once
// The safety model: for every cell, in which frames fire will be on it, and until when a bomb
// or an obstacle stands in the way. Bombs go off by their fuses or earlier by the fire of
// another (a chain), each with its owner's reach; arms stop at obstacles and break the boxes
// they meet, so a later explosion passes where an earlier one opened the way. A bomb not yet
// noticed stands in the way but its fire is not foreseen. A remote bomb may go off in any frame
// of its window, and its fire counts for all of it; a cell sudden death closes burns for good
// from the frame its block drops.
#include <array>
#include <cstdint>
#include <span>

#include "bot/board.h"

namespace bb::bot {

// Frames from .. to, both included.
struct TSpan {
  int32_t From = 0, To = 0;
};

// Frames added around each stretch of fire: the plan's timing is never exact to the frame.
struct TDangerMargins {
  int32_t Before = 3;
  int32_t After = 2;
};

class TDangerMap {
 public:
  // The danger of the board's bombs and fire, and of extra when given (a bomb thought of).
  void Build(const TBoard& board, const TBoardBomb* extra = nullptr, TDangerMargins margins = {}) {
    Build(board, extra ? std::span<const TBoardBomb>(extra, 1) : std::span<const TBoardBomb>(),
          margins);
  }
  // And of several bombs thought of (those of two other players, say).
  void Build(const TBoard& board, std::span<const TBoardBomb> extras, TDangerMargins margins);

  // The fire on a cell: sorted, disjoint stretches.
  std::span<const TSpan> Fire(int32_t cell) const {
    const TCellDanger& d = cells_[size_t(cell)];
    return {d.Fire.data(), size_t(d.Count)};
  }
  // The fire an obstacle on the cell holds off: what would burn there were it pushed away.
  std::span<const TSpan> Shadow(int32_t cell) const {
    const TCellDanger& d = cells_[size_t(cell)];
    return {d.Shadow.data(), size_t(d.ShadowCount)};
  }
  bool FireAt(int32_t cell, int32_t frame) const { return FireDuring(cell, frame, frame); }
  // Fire on the cell in any frame of from .. to.
  bool FireDuring(int32_t cell, int32_t from, int32_t to) const;
  // The last frame in which something stands on the cell that players cannot enter (a bomb
  // until it goes off, an obstacle until it breaks); -1 for none, kForever for good.
  int32_t BlockedUntil(int32_t cell) const { return cells_[size_t(cell)].BlockedUntil; }
  // The same for a player that walks over bombs: only the obstacle counts.
  int32_t ObstacleUntil(int32_t cell) const { return cells_[size_t(cell)].ObstacleUntil; }
  // The frame an obstacle on the cell breaks in, or -1.
  int32_t BreakFrame(int32_t cell) const { return cells_[size_t(cell)].BreakFrame; }
  // The frame the board's bomb of that index goes off in, chains included.
  int32_t ExplodeFrame(size_t bomb) const { return explode_[bomb]; }
  // No fire on the cell from frame on.
  bool SafeFrom(int32_t cell, int32_t frame) const;
  // The last frame of fire anywhere, 0 for none.
  int32_t LastFireFrame() const { return lastFire_; }

 private:
  static constexpr size_t kMaxSpans = 6;
  struct TCellDanger {
    std::array<TSpan, kMaxSpans> Fire{};
    int32_t Count = 0;
    std::array<TSpan, kMaxSpans> Shadow{};
    int32_t ShadowCount = 0;
    int32_t BlockedUntil = -1;
    int32_t ObstacleUntil = -1;
    int32_t BreakFrame = -1;
  };
  // Adds a stretch to a sorted list of disjoint stretches, merging what it touches.
  static void AddSpan(std::array<TSpan, kMaxSpans>& list, int32_t& count, TSpan span);

  std::array<TCellDanger, kCells> cells_{};
  std::array<int32_t, 64> explode_{};
  int32_t lastFire_ = 0;
};

}  // namespace bb::bot
