/*
 * Turns a text picture into a running match for the bot tests, then lets a test set a player's
 * command and read the board as the bot sees it. The grid starts as solid buildings and the
 * picture is carved out of it, so the starts are settled only after the whole picture is read.
 */
#include "tests/bot/bot_world.h"

#include <cstdint>

namespace bb::test {

void BuildBoard(TTestHub& hub, const std::vector<std::string>& picture) {
  hub.GroundEverywhere();
  for (int32_t c = 0; c < kGridColumns; ++c)
    for (int32_t r = 0; r < kGridRows; ++r) hub.PutBuilding(c, r);
  // With no '2' in the picture, as in {"1......"}, the second player starts at column 14, row 11.
  TPoint starts[2] = {{14, 12}, {14, 11}};
  for (size_t r = 0; r < picture.size(); ++r)
    for (size_t c = 0; c < picture[r].size(); ++c) {
      const int32_t col = int32_t(c), row = int32_t(r);
      // Clears the building laid above first, so '.', '1' and '2' need nothing more to become open
      // ground.
      hub.Cell(col, row) = TMapCell{1, 0, 0, 0, 0};
      switch (picture[r][c]) {
        case '#':
          hub.PutBuilding(col, row);
          break;
        case 'B':
          hub.PutBox(col, row, false);
          break;
        case 'P':
          hub.PutBox(col, row, true);
          break;
        case '*':
          hub.PutWalkThrough(col, row, true);
          break;
        case '1':
          starts[0] = {col, row};
          break;
        case '2':
          starts[1] = {col, row};
          break;
        default:
          break;
      }
    }
  // Players the picture does not place stand walled in, out of everything's way.
  for (const TPoint& s : starts) hub.Cell(s.X, s.Y) = TMapCell{1, 0, 0, 0, 0};
  hub.StartOn(starts[0].X, starts[0].Y, starts[1].X, starts[1].Y);
  hub.StartMatch();
}

void HoldCommand(TTestHub& hub, int32_t player, TPlayerCommand command) {
  hub.Held().at(size_t(player)) = command;
}

bot::TBoard ReadNow(TTestHub& hub) {
  // A fresh board for each call, so no earlier reading carries over.
  bot::TBoard board;
  bot::ReadBoard(hub, board);
  return board;
}

}  // namespace bb::test
