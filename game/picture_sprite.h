#pragma once
// A picture of the match that does nothing of its own: an obstacle's view, a player's figure.
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

class TPictureSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Picture;
  using Fields = fields::List<>;
  explicit TPictureSprite(TSprite* parent) : TImageSprite(parent) { SetKindTag(uint8_t(kKind)); }
};

}  // namespace bb
