#pragma once
// The level grid as level files store it: 15 columns x 13 rows of 12-byte cells, column by column,
// followed by the two players' start positions (and perhaps those of players three and four).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/geometry.h"

namespace bb {

constexpr int32_t kGridColumns = 15;
constexpr int32_t kGridRows = 13;
constexpr int32_t kCellPx = 40;
// Screen position of cell (0, 0)'s top-left corner.
constexpr int32_t kGridLeft = 20;
constexpr int32_t kGridTop = 40;

// The obstacle kind that players walk through (fire still stops at it).
constexpr int32_t kWalkThroughObstacle = 5;

struct TMapCell {
  int32_t Ground = 0;     // n >= 1: pattern n - 1 of "tile"
  int32_t Obstacle = 0;   // n >= 1: an obstacle drawn with pattern n - 1; 5 is walk-through
  uint8_t Pushable = 0;   // nonzero: a box here can be pushed
  uint8_t Breakable = 0;  // nonzero: fire destroys the obstacle here
  uint16_t Reserved = 0;
  bool operator==(const TMapCell&) const = default;
};

// Indexed [column][row].
using TMapGrid = std::array<std::array<TMapCell, kGridRows>, kGridColumns>;

// The two start positions, pixel offsets from the grid's top-left corner.
using TStartPositions = std::array<TPoint, 2>;

// A level offers two seats, or four when it also gives starts for seats 3 and 4 (both or none).
constexpr int32_t kLevelSeats = 2;
constexpr int32_t kLevelMostSeats = 4;

// The largest start offsets that keep a player on the grid: the last column's and row's corner.
constexpr int32_t kLastStartX = (kGridColumns - 1) * kCellPx;  // 560
constexpr int32_t kLastStartY = (kGridRows - 1) * kCellPx;     // 480

// A start whose player stands wholly on the grid (what the starts of seats 3 and 4 must be).
constexpr bool IsStartOnGrid(const TPoint& start) {
  return start.X >= 0 && start.X <= kLastStartX && start.Y >= 0 && start.Y <= kLastStartY;
}

// A level's music theme (empty: the game's default): 1 to 32 ASCII letters, digits, '-' or '_'.
inline constexpr size_t kMaxMusicNameChars = 32;
constexpr bool IsMusicName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMusicNameChars) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

}  // namespace bb
