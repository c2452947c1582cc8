#pragma once
// How well the computer plays, in one table: each strength's name (the settings file's value and
// the player kind "computer:<name>"), its label on the screens and its traits. The strengths see
// the same match by the same rules; they differ as people of different skill do: how late they
// notice what is new, how close to fire they dare to cut it, how far off they judge where the
// others stand (the same all match), how long they stand and think before a bomb, how often they
// think again, how far ahead they look and how often they take a worse choice. A new strength is
// one more row (and its label in the texts table).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "texts/texts.h"

namespace bb::bot {

enum class TStrength : uint8_t { Easy, Normal, Hard };

struct TStrengthTraits {
  // What is new (another player's bomb, a power-up) is noticed this late, and the others are
  // seen where they stood this long ago.
  int32_t ReactionMs;
  // A way keeps this many frames clear of fire before it comes (and half as many after it).
  int32_t CautionFrames;
  // When no way keeps that clear, the least one must still keep: a way out closer to the fire
  // than this is not seen, so it is caught rather than dodge in the last frames.
  int32_t LastMomentFrames;
  // How far off, at most, it judges where the others stand along each axis when it aims: drawn
  // once a match for each seat, so that it misses the same way all match.
  int32_t AimErrorPx;
  // Frames it stands and thinks before laying a bomb, and before setting off from rest.
  int32_t HesitateFrames;
  int32_t ReplanFrames;     // goals are chosen again at least this often
  int32_t LookAheadFrames;  // goals further away than this are not considered
  int32_t ErrorPercent;     // chance that a choice of goal takes one of the next best
  bool WeighsEscapes;       // asks whether the other player can get out of a bomb's way
  int32_t TrapFear;         // what a place it could not leave, were the other player to lay
                            // a bomb now, is worth less (frames of walking)
  int32_t GoodsValue;       // what a power-up is worth (frames of walking)
};

struct TStrengthRow {
  TStrength Strength;
  std::string_view Name;  // "easy": computer.strength = easy, player kind computer:easy
  TTextId Label;          // "简单"
  TStrengthTraits Traits;
};

// Weakest first; the rows in the order of TStrength.
inline constexpr std::array<TStrengthRow, 3> kStrengths = {{
    {TStrength::Easy,
     "easy",
     TTextId::StrengthEasy,
     {300, 24, 8, 16, 24, 40, 100, 50, false, 0, 100}},
    {TStrength::Normal,
     "normal",
     TTextId::StrengthNormal,
     {150, 3, 0, 8, 10, 12, 320, 12, true, 120, 220}},
    {TStrength::Hard, "hard", TTextId::StrengthHard, {80, 3, 0, 0, 0, 3, 600, 0, true, 300, 450}},
}};

constexpr const TStrengthRow& StrengthRow(TStrength s) { return kStrengths[size_t(s)]; }
constexpr TStrengthTraits TraitsOf(TStrength s) { return StrengthRow(s).Traits; }

// The player kind of a computer player: "computer:" and the strength's name.
inline constexpr std::string_view kComputerKindPrefix = "computer:";
std::string ComputerKind(TStrength s);
// The strength a player kind names; none for a kind that is no computer player.
std::optional<TStrength> StrengthOfKind(std::string_view kind);
// "computer:easy, computer:normal or computer:hard", for messages.
std::string ComputerKindList(std::string_view lastJoiner = " or ");

}  // namespace bb::bot
