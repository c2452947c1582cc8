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
  // equal sums. WorldChecksum of the world it was saved from gives the same.
  uint64_t Checksum() const;
  // The match's own sprites recorded.
  size_t SpriteCount() const { return kinds_.size(); }

 private:
  friend uint64_t WorldChecksum(TGameHub& hub);

  struct TTagged {
    std::string Tag;
    int32_t Sprite;
  };
  // Everything of the world but its sprites' fields. Sprites are coded by their place: the
  // match's own 0, 1, ... in creation order, the others (the screen's) -2, -3, ...; -1 is none.
  struct TRest {
    std::vector<int32_t> ChildOrder, DrawOrder;
    int32_t HitCount = 0, PaintCount = 0, HitSprite = -1;
    bool HitDone = false;
    TRect HitRect;
    TMapGrid Map{};
    std::vector<TPoint> StartPos;
    std::vector<TTagged> LevelSprites, PlayerList;
    std::vector<int32_t> Players;
    uint8_t GameState = 0;
  };

  // The sprites that are not the match's own, by code.
  std::vector<TSprite*> foreign_;
  // Each of the match's own sprites' kind tag, and the fields of all of them one after another,
  // a word each, in the order their classes list them.
  std::vector<uint8_t> kinds_;
  std::vector<uint64_t> words_;
  TRest rest_;
};

// The checksum of hub's world as it stands, as a snapshot of it would give, found by walking
// the world's fields without saving them.
uint64_t WorldChecksum(TGameHub& hub);

}  // namespace bb
