#pragma once
// Matches between two to four players given by kind (see bot::MakeCommandSource), played
// headless through the match session, for measuring the computer player: wins of each kind,
// draws, places, what each kind did and lost (the match's counts), how long the matches ran and
// how long the computer took to decide.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/match_rules.h"
#include "game/match_stats.h"
#include "platform/geometry.h"
#include "resources/map_types.h"
#include "resources/picture_collection.h"

namespace bb {

// Ten minutes at 16 ms a tick: a match of the original rules still running then is a draw.
constexpr int32_t kDuelMaxTicks = 37500;

// The ticks a match by rules may run before the duel calls it a draw: per round ten minutes, or
// with a time limit the limit, the whole of sudden death and the end's delay (such a round always
// ends by then), times the most rounds a match can take.
int32_t DuelMaxTicks(const TMatchRules& rules);

struct TDuelSetup {
  // A kind per player, two to four.
  std::vector<std::string> Players;
  int32_t Matches = 1;
  // Match i plays with seed Seed + i, the kinds moved i seats on (with two: the odd matches
  // with the sides swapped), so that every kind plays every seat as often.
  uint64_t Seed = 1;
  std::filesystem::path LevelFile;
  // Where the seats past the level's two start (one each, as many as the players past two).
  std::vector<TPoint> MoreStarts;
  // The tick limit; 0: DuelMaxTicks of the rules.
  int32_t MaxTicks = 0;
  // A match whose slowest decision looks slow is played again to time it better (off: the
  // results alone are wanted).
  bool Retime = true;
  // The rules every match is played by (rounds among them).
  TMatchRules Rules;
};

// One match: by kind (the index into TDuelSetup::Players), whichever seat it played.
struct TDuelMatch {
  uint64_t Seed = 0;
  int32_t Ticks = 0;
  int32_t Winner = -1;  // -1 for a draw
  // Over before the duel's tick limit.
  bool Finished = false;
  // 1 for those still standing at the end; the fallen after them, those that fell in the same
  // frame sharing a place (a match of two: 1 and 2, or 1 and 1 in a draw).
  std::vector<int32_t> Places;
  std::vector<TPlayerStats> Stats;
};

struct TDuelResult {
  int32_t Matches = 0;
  std::vector<int32_t> Wins;  // by kind
  int32_t Draws = 0;
  // Matches still running at MaxTicks (counted among the draws), and the longest in ticks.
  int32_t Unfinished = 0;
  int32_t MaxMatchTicks = 0;
  // The counts of every match summed, by kind.
  std::vector<TPlayerStats> Stats;
  std::vector<TDuelMatch> Played;
  double MeanTicks = 0;
  // Processor time of the computer players' decisions (0 when none is one). A match whose
  // slowest decision looks slow is played again and each decision keeps its least time.
  double DecisionMeanMicros = 0;
  double DecisionMaxMicros = 0;
  // The most search work one decision did (TComputerPlayer::Work), the same on any machine.
  int64_t DecisionMaxWork = 0;
  // Where the slowest decision was: the match's seed, the frame and that decision's work.
  struct TSlowest {
    uint64_t Seed = 0;
    int32_t Frame = 0;
    int64_t Work = 0;
  } Slowest;
};

// Plays the matches with images (which must hold the game's art). Throws bot::EBotPlayerError
// for a bad kind, EMatchError for players and starts that do not agree, and what loading the
// level and building a match throw.
TDuelResult RunDuel(TPictureCollection& images, const TDuelSetup& setup);

// Start positions for seats three and four on a level that names none: the first two seats'
// mirrored left to right (the other two corners of a level laid out corner to corner), moved to
// the nearest cell without an obstacle. Pixel offsets from the grid's corner, as the level's.
std::vector<TPoint> MirroredStarts(const TMapGrid& grid, const TStartPositions& starts,
                                   int32_t seats);

// Where seats three and four start on the level file for a duel of that many seats: the level's
// own starts when it has them, else MirroredStarts. Throws what loading the level throws.
std::vector<TPoint> DuelMoreStarts(const std::filesystem::path& levelFile, int32_t seats);

}  // namespace bb
