#pragma once
// Matches between two players given by kind (see MakeCommandSource), headless, for measuring
// the computer player: wins, draws, the hit points each lost to its own fire, how long the
// matches ran and how long the computer took to decide.
#include <array>
#include <cstdint>
#include <string>

#include "resources/map_types.h"
#include "resources/picture_collection.h"

namespace bb::bot {

// Ten minutes at 16 ms a tick: a match still running then is a draw.
constexpr int32_t kDuelMaxTicks = 37500;

struct TDuelSetup {
  std::string Player1, Player2;
  int32_t Matches = 1;
  // Match i plays with seed Seed + i; the odd ones with the players on swapped sides.
  uint64_t Seed = 1;
  TMapGrid Map{};
  TStartPositions StartPos{};
  int32_t MaxTicks = kDuelMaxTicks;
};

// Counted per kind (index 0 is Player1), whichever side it played.
struct TDuelResult {
  int32_t Matches = 0;
  std::array<int32_t, 2> Wins{};
  int32_t Draws = 0;
  std::array<int64_t, 2> SelfDamage{};
  double MeanTicks = 0;
  // Processor time of the computer players' decisions (0 when neither is one). A match whose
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

// Plays the matches on the level with images (which must hold the game's art). Throws
// EBotPlayerError for a bad kind and what building a match throws.
TDuelResult RunDuel(TPictureCollection& images, const TDuelSetup& setup);

}  // namespace bb::bot
