#pragma once
// Bombs and their fire. A bomb lies on the cell nearest to the player who laid it, lets players
// over it until its owner has stepped away, and four seconds later explodes into a cross of fire
// pieces that break boxes, set off other bombs and take hit points.
#include <cstdint>

#include "game/game_hub.h"
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

constexpr uint32_t kFuseMs = 4000;
constexpr uint32_t kFireLifeMs = 200;
// The owner is "near" its fresh bomb until it is more than this far along either axis.
constexpr double kOwnerNearPx = 42;
constexpr int32_t kBombBoxPx = 36;
constexpr int32_t kFireZ = 999;
// A bomb laid with the remote waits for it, or goes off on its own this long after laying.
constexpr uint32_t kRemoteFuseMs = 20000;
// How far a kicked bomb slides per unit of lag.
constexpr double kSlidePxPerLag = 6;

// Patterns of "boob" for the fire pieces.
enum : int32_t {
  kFireCentre = 0,
  kFireVertical = 1,
  kFireHorizontal = 2,
  kFireDownEnd = 4,
  kFireUpEnd = 5,
  kFireRightEnd = 6,
  kFireLeftEnd = 7,
};

// The bomb's animated picture; nothing reacts to it.
class TBombTileSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::BombTile;
  using Fields = fields::List<>;
  explicit TBombTileSprite(TSprite* parent) : TImageSprite(parent) { SetKindTag(uint8_t(kKind)); }
};

class TBombSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Bomb;
  TBombSprite(TSprite* parent, TGameHub& hub, TBlankSprite) : TImageSprite(parent), hub_(hub) {
    SetKindTag(uint8_t(kKind));
  }
  // Lays a bomb for owner on the cell nearest to it and counts it in owner.BombCount. Throws
  // EPictureCollectionError when "p" or "boom" is missing.
  TBombSprite(TSprite* parent, TGameHub& hub, TPlayerSprite& owner);

  uint32_t PlacedTick = 0;
  // The picture; the engine owns it.
  TBombTileSprite* TileSprite = nullptr;
  TPlayerSprite* Owner = nullptr;
  // The player whose bomb began the blast that sets this one off: its owner, unless fire of
  // another player's chain reaches it first. Decides nothing in play; tallies read it.
  TPlayerSprite* Origin = nullptr;
  int32_t Col = 0;
  int32_t Row = 0;
  bool OwnerNear = true;
  // Set by the one explosion a bomb gets: fire or the fuse finding it again does nothing.
  bool Exploded = false;
  // Laid by a player with the remote: it waits for the owner's held bomb key.
  bool Remote = false;
  // Kicked: the way it slides (kDir*), until something stops it. While it slides Col and Row
  // are the cell it left until it is on the next.
  uint8_t SlideDirection = 0;
  using Fields =
      fields::List<fields::Value<&TBombSprite::PlacedTick>, fields::Ref<&TBombSprite::TileSprite>,
                   fields::Ref<&TBombSprite::Owner>, fields::Value<&TBombSprite::Col>,
                   fields::Value<&TBombSprite::Row>, fields::Value<&TBombSprite::OwnerNear>,
                   fields::Value<&TBombSprite::Exploded>, fields::KeptRef<&TBombSprite::Origin>,
                   fields::Value<&TBombSprite::Remote>,
                   fields::Value<&TBombSprite::SlideDirection>>;

  // Clears OwnerNear once the owner is more than 42 pixels away along either axis; a kicked bomb
  // slides on.
  void Step(int32_t lag) override;
  // Sends the bomb sliding the way direction (kDir*) when the next cell that way is free; false
  // when it is not.
  bool Kick(uint8_t direction);
  // Explodes in the first time pass more than 4000 ms after laying.
  void Elapse() override;
  // Draws nothing: the picture is the TileSprite's.
  void Paint() override {}
  // Takes the bomb out of its owner's list and count, kills it and makes its cross of fire
  // (the arms as long as the owner's Power now). Only the first call does anything.
  void Explode();

 private:
  TGameHub& hub_;
};

class TFireSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Fire;
  TFireSprite(TSprite* parent, TGameHub& hub, TBlankSprite) : TImageSprite(parent), hub_(hub) {
    SetKindTag(uint8_t(kKind));
  }
  // A piece of fire born now; the explosion places it and picks its pattern. Throws
  // EPictureCollectionError when "boob" is missing.
  TFireSprite(TSprite* parent, TGameHub& hub);

  uint32_t BornTick = 0;
  // The player whose bomb began the blast this piece belongs to (see TBombSprite::Origin).
  TPlayerSprite* Origin = nullptr;
  using Fields =
      fields::List<fields::Value<&TFireSprite::BornTick>, fields::KeptRef<&TFireSprite::Origin>>;

  // Runs the piece's hit test.
  void Step(int32_t lag) override;
  // Sets off bombs; takes a hit point from each player it meets and then goes out.
  void Hit(TSprite& other, bool& done) override;
  // The first time pass more than 200 ms after its birth is the piece's last.
  void Elapse() override;

 private:
  TGameHub& hub_;
};

}  // namespace bb
