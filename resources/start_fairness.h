#pragma once
// Whether a level is fair to every seat: each start with the same room to move before anything
// is broken, and the same distance to its nearest rival. The tests hold every shipped level to
// it and `bangbang-tool map check` measures any level.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "resources/level_text.h"

namespace bb {

// How far the room to move is counted: the cells a player reaches in this many steps from its
// start, the room it has to get away from its first bomb.
inline constexpr int32_t kRoomSteps = 3;

struct TStartMeasure {
  // The cell the start stands on (the start held to the grid, then its nearest cell corner).
  TPoint Cell;
  // Cells within kRoomSteps steps of the start (its own counted) that a player walks to without
  // breaking or pushing anything.
  int32_t Room = 0;
  // The fewest steps to the nearest other start once everything breakable is gone (walking
  // through walk-through obstacles); -1 when no other start can be reached.
  int32_t RivalSteps = -1;
  bool operator==(const TStartMeasure&) const = default;
};

// Every seat's start measured, in seat order.
std::vector<TStartMeasure> MeasureStarts(const TLevel& level);

// What makes the starts unfair, one line per difference from the first start ("start 3 has
// room 5, start 1 has 6"); empty when every start has the same room and the same distance to
// its nearest rival.
std::vector<std::string> StartUnfairness(const std::vector<TStartMeasure>& measures);

}  // namespace bb
