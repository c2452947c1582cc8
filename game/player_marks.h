#pragma once
// The badges at a player's feet of what it holds of the extended power-ups: kick, remote, bomb
// passing, shield, and the disease (blinking while it lasts). A sprite of its own per player,
// drawn over the field, made only when the rules deal the extended set.
#include <cstdint>

#include "game/game_hub.h"
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

class TPlayerSprite;

constexpr int32_t kMarkPx = 16;
constexpr int32_t kMarksZ = 998;
// The disease's badge shows this long, then hides as long.
constexpr uint32_t kDiseaseBlinkMs = 200;

class TPlayerMarksSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::PlayerMarks;
  TPlayerMarksSprite(TSprite* parent, TGameHub& hub, TBlankSprite);
  // The badges of owner. Throws EPictureCollectionError when "marks" is missing.
  TPlayerMarksSprite(TSprite* parent, TGameHub& hub, TPlayerSprite& owner);

  TPlayerSprite* Owner = nullptr;
  using Fields = fields::List<fields::Ref<&TPlayerMarksSprite::Owner>>;

  // A row of badges centred at the owner's feet; none once it is out.
  void Paint() override;

 private:
  TGameHub& hub_;
};

// The badge pattern of a held extended kind (kGoodsKick ... kGoodsDisease).
constexpr int32_t MarkPattern(int32_t kind) { return kind - 4; }

// Makes the badges of every player when the rules deal the extended set.
void CreatePlayerMarks(TGameHub& hub);

}  // namespace bb
