#pragma once
// A copy of the match's world that can be put back: every sprite under the engine with its
// fields, the references between them as indices, the draw order, the engine's hit fields and the
// hub's grid, lists and players. Rollback saves one every tick and puts one back when a late
// command differs from the guess; the sync test does both every tick to prove that nothing is
// left out. Putting back frees the sprites and makes blank ones in the recorded order (sprites
// come and go within a few ticks: bombs, fire, boxes), so every address changes but nothing else.
//
// Sprites that are not the match's own (the play screen's cursor and button) are left as they
// are; only their places in the creation and draw orders are kept.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "game/game_hub.h"
#include "platform/errors.h"

namespace bb {

// A sprite of a class the snapshot does not know, or a world it cannot rebuild.
BB_DECLARE_ERROR(ESnapshotError, Exception)

class TWorldSnapshot {
 public:
  // Records hub's world. Throws ESnapshotError for a sprite with sprites under it.
  void Save(TGameHub& hub);
  // Makes hub's world the recorded one (the hub the snapshot was saved from). Throws
  // ESnapshotError when the sprites that are not the match's own have come or gone.
  void Restore(TGameHub& hub) const;
  // A checksum of the recorded world: no addresses in it, so equal worlds on two machines give
  // equal sums.
  uint64_t Checksum() const;
  // The match's own sprites recorded.
  size_t SpriteCount() const { return sprites_.size(); }

 private:
  enum class TKind : uint8_t { Image, Tile, Object, Player, Bomb, BombTile, Fire, Goods };

  struct TPlayerFields {
    uint32_t DeathTick, BombTick, WalkTick;
    double StepLength, OldX, OldY, Speed;
    int32_t WalkFrame, BodyOffsetX, Seat, MaxBombs, BombCount, Power, HitPoints;
    bool Moving, Stopped, Defeated, DeadShown;
    uint8_t Direction;
    uint8_t Command;
    TPictureCollectionItem* Shadow;
    int32_t Body;
    std::vector<int32_t> Bombs;
  };
  struct TBombFields {
    uint32_t PlacedTick;
    int32_t TileSprite, Owner, Col, Row;
    bool OwnerNear, Exploded;
  };
  struct TCellFields {  // tiles and obstacle bodies
    int32_t Col, Row;
    int32_t View;
  };
  struct TGoodsFields {
    uint32_t BobTick;
    bool BobUp;
    int32_t Kind, BobOffset;
  };
  struct TFireFields {
    uint32_t BornTick;
  };

  struct TSpriteRecord {
    TKind Kind;
    double X, Y;
    int32_t Width, Height, Z;
    bool Visible, Collides, Moves, Dead;
    int32_t FrameCount, FirstFrame;
    bool LoopFrames, ExactHit, Wrap;
    double FramePos, FrameSpeed;
    TPictureCollectionItem* Image;
    std::variant<std::monostate, TCellFields, TPlayerFields, TBombFields, TFireFields, TGoodsFields>
        Fields;
  };

  struct TTagged {
    std::string Tag;
    int32_t Sprite;
  };

  // The sprites that are not the match's own (code -2 - i); the match's own are coded 0, 1, ...
  // in creation order, and the children's order as codes.
  std::vector<TSprite*> foreign_;
  std::vector<int32_t> childOrder_;
  std::vector<TSpriteRecord> sprites_;
  std::vector<int32_t> drawOrder_;
  int32_t hitCount_ = 0, paintCount_ = 0, hitSprite_ = -1;
  bool hitDone_ = false;
  TRect hitRect_;
  TMapGrid map_{};
  std::vector<TPoint> startPos_;
  std::vector<TTagged> levelSprites_, playerList_;
  std::vector<int32_t> players_;
  uint8_t gameState_ = 0;
};

}  // namespace bb
