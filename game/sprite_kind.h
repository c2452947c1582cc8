#pragma once
// The kinds of the match's own sprites, told by the tag each class sets: a reader looking for the
// bombs, the fire or the power-ups among all the sprites compares one byte per sprite instead of
// asking the type system. The match's classes have no subclasses, so a tag names exactly one.
#include <cstdint>

#include "sprites/sprite.h"

namespace bb {

enum class TSpriteKind : uint8_t {
  Picture = 1,
  Tile,
  Object,
  Player,
  Bomb,
  BombTile,
  Fire,
  Goods,
  RoundClock,
  PlayerMarks,
};
constexpr int32_t kSpriteKindCount = 10;

// A sprite of the match's own: any other (the play screen's cursor, say) has tag 0.
inline bool IsMatchSprite(const TSprite& sprite) {
  return sprite.KindTag() >= 1 && sprite.KindTag() <= kSpriteKindCount;
}

// The sprite as a T when it is of T's kind, else none.
template <class T>
T* KindCast(TSprite* sprite) {
  return sprite && sprite->KindTag() == uint8_t(T::kKind) ? static_cast<T*>(sprite) : nullptr;
}
template <class T>
const T* KindCast(const TSprite* sprite) {
  return sprite && sprite->KindTag() == uint8_t(T::kKind) ? static_cast<const T*>(sprite) : nullptr;
}

}  // namespace bb
