#pragma once
// What the match's sprites reach: the level grid and the seats' start positions, the level and
// player lists, the players (one per seat), the game state, the images, the tick's clock, the
// random generator, and where sound events go. The match provides it; game code never reaches past
// it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/match_rules.h"
#include "game/match_stats.h"
#include "game/random.h"
#include "game/sound_events.h"
#include "resources/map_types.h"
#include "sprites/image_item.h"
#include "sprites/sprite.h"

namespace bb {

class TPlayerSprite;

// Asks a game sprite's constructor for a blank object that a world snapshot fills in: no picture
// looked up, no sprite made beside it, no roll taken, nothing counted.
struct TBlankSprite {};

// A list of tagged sprite references ("ts", "os", "Player1", ...). Refers, never owns.
struct TTaggedSprite {
  std::string Tag;
  TSprite* Sprite = nullptr;  // emptied when the sprite is destroyed
};
using TSpriteList = std::vector<TTaggedSprite>;

// Where the match stands: being built, played, or over (a player's defeat delay has run out).
// Kept in the match's state and checksum as one byte.
enum : uint8_t { kMatchNotStarted = 0, kMatchPlaying = 1, kMatchOver = 2 };

// A match has two to four seats, each played by one player.
constexpr int32_t kMinSeats = 2;
constexpr int32_t kMaxSeats = 4;
static_assert(TMatchStats::kSeats == kMaxSeats);

class TGameHub {
 public:
  virtual ~TGameHub() = default;

  TMapGrid FMap{};
  // One start position per seat: the level's two, then any the caller placed.
  std::vector<TPoint> FStartPos = std::vector<TPoint>(size_t(kMinSeats));
  TSpriteList FLevelSprites;
  TSpriteList FPlayerList;
  // The players by seat; refer, never own.
  std::vector<TPlayerSprite*> FPlayers;
  uint8_t FMatchPhase = kMatchNotStarted;
  // The rules of this match; set before the level is built and never changed in play.
  TMatchRules FRules;
  // What each seat's player did so far (decides nothing in play).
  TMatchStats FStats;

  // The image of that name (ASCII letter case ignored, the last of equal names); throws
  // EPictureCollectionError "Image '%s' not found".
  virtual TPictureCollectionItem& FindImage(const std::string& name) = 0;
  // The root of the sprite tree: every sprite of the match lives directly under it.
  virtual TSpriteEngine& Engine() = 0;
  // The tick count of the current frame (unsigned 32-bit milliseconds).
  virtual uint32_t Now() const = 0;
  virtual TRandom& Random() = 0;
  // A sound event happens now; nothing hears it by default.
  virtual void Cue(TSoundEvent /*event*/, int32_t /*variant*/ = 0) {}

  // Start position of seat index (0 the first); another index throws ERangeError.
  TPoint GetStartPos(int32_t index) const;
  int32_t SeatCount() const { return int32_t(FPlayers.size()); }
  // The player of seat index, or none (no such seat, or no players yet).
  TPlayerSprite* Player(int32_t index) const {
    return index >= 0 && index < SeatCount() ? FPlayers[size_t(index)] : nullptr;
  }
  // The seat of a player, or -1 for none of this match's.
  int32_t SeatOf(const TSprite* player) const;
};

// "More than ms milliseconds have passed since since", in unsigned 32-bit arithmetic.
constexpr bool MoreThanPassed(uint32_t now, uint32_t since, uint32_t ms) {
  return uint32_t(now - since) > ms;
}

}  // namespace bb
