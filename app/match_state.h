#pragma once
// A match's state after a frame, as plain values: the players (one per seat), the bombs lying, the
// fire burning, the power-ups waiting and the obstacles of the grid. The simulator prints it and
// the replay tests compare it; it only reads the match.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/match.h"
#include "resources/map_types.h"

namespace bb {

struct TPlayerState {
  double X = 0, Y = 0;
  int32_t HitPoints = 0;
  bool Defeated = false;
  int32_t Power = 0;
  int32_t BombCount = 0;  // bombs of this player lying now
  int32_t MaxBombs = 0;
  double Speed = 0;
  uint8_t Direction = 0;
  int32_t FigurePattern = 0;  // the pattern the figure shows (Body's FrameIndex)
  // The kinds of the extended power-ups the player holds now, in kind order (the disease while
  // it lasts).
  std::vector<int32_t> Held;
  bool operator==(const TPlayerState&) const = default;
};

struct TBombState {
  int32_t Col = 0, Row = 0;
  int32_t Owner = 0;  // the owner's seat counted from 1 (0: none of the match's)
  bool operator==(const TBombState&) const = default;
};

struct TFireState {
  int32_t Col = 0, Row = 0;
  int32_t Pattern = 0;  // the piece's FirstFrame: centre, arm or end, and which way
  bool operator==(const TFireState&) const = default;
};

struct TPowerUpState {
  int32_t Col = 0, Row = 0;  // the cell under the picture's centre
  int32_t Kind = 0;
  double X = 0, Y = 0;
  bool operator==(const TPowerUpState&) const = default;
};

// Where a match of rules stands: shown when the run was given rules.
struct TRoundState {
  int32_t Round = 1;
  std::vector<int32_t> RoundWins;  // by seat
  int32_t TimeLeftMs = -1;         // -1: no time limit
  bool operator==(const TRoundState&) const = default;
};

struct TMatchState {
  int32_t Frame = -1;  // the frame of play just run; -1 before the first
  uint8_t State = 0;   // FGameState
  uint32_t Tick = 0;   // the form's tick count of that frame
  // By seat; two zero players when there is no match.
  std::vector<TPlayerState> Players = std::vector<TPlayerState>(2);
  // In the engine's order (the order they were made).
  std::vector<TBombState> Bombs;
  std::vector<TFireState> Fire;
  std::vector<TPowerUpState> PowerUps;
  // Obstacle kind of every cell, [column][row].
  std::array<std::array<int32_t, kGridRows>, kGridColumns> Grid{};
  // The sound events the match's tick started in the frame, in order.
  std::vector<TSoundCue> Sounds;
  // Wins of each seat in this run of the program (the tally of the evening), one per player.
  std::vector<int32_t> Score = std::vector<int32_t>(2);
  // With rules given: the round, the round wins and the time left, and each player's held
  // power-ups ("held") in the line.
  std::optional<TRoundState> Rounds;
  bool operator==(const TMatchState&) const = default;
};

// The state of a match after frame `frame`, on the screen `screen` (FGameState) at tick count
// `tick` (the frame's, which goes on on the result screen while the match stands still); with no
// match the players stay zero. Sprites killed but not yet freed are left out. sounds: the frame's
// sound events (TMatchSession::FrameCues); score: the run's tally (TMatchSession::Tally), none
// for no win of any seat yet (a zero per player).
// The state as one line of JSON, the simulator's state line (its fields documented in
// docs/manual.md): frame, state, tick, players, bombs, fire, powerups, grid, sounds, score.
std::string MatchStateLine(const TMatchState& state);

TMatchState CaptureMatchState(TMatch* match, uint8_t screen, uint32_t tick, int32_t frame,
                              std::span<const TSoundCue> sounds = {},
                              std::span<const int32_t> score = {});

}  // namespace bb
