#pragma once
// Level sources: a plain-text form of a level that a person edits in any text editor and the
// build turns into a level file (bangbang-tool map build).
//
// A source is a legend, then the grid, then optional extra lines:
//
//   ; Classic: stone pillars on grass, a ring of crates.
//   legend:
//   . ground 1                            ; grass
//   # ground 1 obstacle 1                 ; stone pillar (unbreakable)
//   B ground 1 obstacle 1 breakable       ; wooden crate
//   P ground 1 obstacle 2 breakable pushable
//   * ground 1 obstacle 5                 ; tall grass: walk through, stops fire
//   1 ground 1 start 1
//   2 ground 1 start 2
//   grid:
//   1..............
//   .#.#.#.#.#.#.#.
//   ... (13 rows of 15 characters)
//   start 2 at 560 480
//   cell 3 4 ground 9 obstacle 1
//
// Rules:
// - Lines end with "\n" or "\r\n". A line whose first non-blank character is ';' is a comment;
//   comments and blank lines may stand anywhere except between the 13 grid rows. Anything after
//   a ';' that follows a legend entry, a grid row or an extra line is a comment too.
// - "legend:" comes first; each entry is one cell character, then its attributes separated by
//   blanks, each at most once, in any order:
//     ground N      the ground tile (N >= 1 draws pattern N - 1 of "tile"; 0 draws none)
//     obstacle N    the obstacle (N >= 1: pattern N - 1 of "box" when breakable, of
//                   "building" when not; 5 is the walk-through kind)
//     pushable [N]  players can push it (N 0..255, 1 when left out)
//     breakable [N] fire destroys it (N 0..255, 1 when left out)
//     reserved N    the cell's two unused bytes (0..65535), only to carry odd files over
//     start K       this cell is player K's start (K 1 to 4); the character must then appear
//                   exactly once in the grid, and the start is the cell's top-left corner
//   Numbers are decimal int32 values (a leading '-' allowed for ground and obstacle). Attributes
//   left out are 0. A cell character is any printable ASCII character except ';'; each is
//   defined once. Entries the grid does not use are allowed unless they carry a start.
// - "grid:" is followed directly by 13 rows (top row first) of exactly 15 cell characters, the
//   first character of a row being column 0.
// - After the grid, optional extra lines:
//     start K at X Y     player K's start as pixel offsets from the grid's top-left corner,
//                        for starts that are not on a cell corner or lie outside the grid
//     cell C R ATTRS     column C, row R gets exactly these attributes instead of its
//                        character's (for levels with more distinct cells than characters)
//     music THEME        the music played on the level (1 to 32 letters, digits, '-' or '_';
//                        at most once); without it the game plays its default theme
// - Each player's start is given exactly once, by a legend entry or by a "start K at" line.
//   Starts 1 and 2 are always given; starts 3 and 4 both or neither (a level for four or for
//   two), and on the grid (X 0 to 560, Y 0 to 480).
//
// Errors name the line and column (both from 1) of the first fault found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "resources/map_types.h"

namespace bb {

// A level source that cannot be read: "line 7, column 3: unknown cell character 'x'".
BB_DECLARE_ERROR(ELevelTextError, Exception)

struct TLevel {
  TMapGrid Grid{};
  TStartPositions Start{};
  std::string Music;  // the music theme; empty: the game's default
  // The starts of players three and four, both or none (none: a level for two).
  std::vector<TPoint> MoreStarts;
  bool operator==(const TLevel&) const = default;

  // How many seats the level offers: 2, or 4 with the starts of players three and four.
  int32_t Seats() const { return kLevelSeats + int32_t(MoreStarts.size()); }
  // Every seat's start in seat order: the first two, then those of players three and four.
  std::vector<TPoint> Starts() const {
    std::vector<TPoint> starts(Start.begin(), Start.end());
    starts.insert(starts.end(), MoreStarts.begin(), MoreStarts.end());
    return starts;
  }
};

// A source is a few kilobytes of text; a file past this is none.
inline constexpr size_t kMaxLevelTextBytes = size_t(1) << 20;

// The level a source describes. Throws ELevelTextError "line L, column C: <fault>".
TLevel ParseLevelText(std::string_view text);

// A source that ParseLevelText reads back to exactly this grid, these start positions, this
// music theme (which must be empty or IsMusicName) and these starts of players three and four
// (none or two, on the grid).
std::string LevelToText(const TMapGrid& grid, const TStartPositions& start,
                        std::string_view music = {}, std::span<const TPoint> moreStarts = {});
// The same for a whole level.
std::string LevelToText(const TLevel& level);

}  // namespace bb
