#pragma once
// Where a player can come to rest in a cell. A walk moves the player a whole step a frame, and
// being stopped by an obstacle puts it back where it was, so along each axis it can only reach
// the points its steps fall on (and the grid's edges, where it is held). Past 5 pixels a frame
// those points may all miss the 5 positions where the 36-pixel body fits its 40-pixel cell:
// the body then rests across the cell beside it, and only where that cell lets it in.
#include <array>
#include <cstdint>

#include "bot/board.h"
#include "bot/danger.h"

namespace bb::bot {

struct TRestingPlace {
  double X = 0, Y = 0;  // where the player stands when at rest there
  // The neighbour the body reaches into along each axis: -1 left/up, 1 right/down, 0 none.
  int32_t SideX = 0, SideY = 0;
};

// The body may reach into the cell: open ground or grass without a bomb (a bomb stops the body
// as soon as its owner has stepped off it, so it counts as a wall).
bool Enterable(const TBoard& board, int32_t col, int32_t row);

// The resting place in cell for a player at (x, y) walking stepPx a frame: given danger, one
// that keeps the body out of a neighbour fire will sweep where it can, then the one nearest to
// fitting. A player of at most 5 pixels a frame always fits.
TRestingPlace RestingPlace(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                           const TDangerMap* danger = nullptr);

// Pixels along x and y from (x, y) to the resting place, signed (negative: the player must go
// right or down).
TPoint RestOffset(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                  const TDangerMap* danger = nullptr);
// Pixels the player must walk to rest in the cell.
int32_t RestDistance(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                     const TDangerMap* danger = nullptr);

// The cells the body covers at its resting place in cell (one, two or four); returns the count.
int32_t RestingCells(const TBoard& board, double x, double y, double stepPx, int32_t cell,
                     const TDangerMap* danger, std::array<int32_t, 4>& cells);

}  // namespace bb::bot
