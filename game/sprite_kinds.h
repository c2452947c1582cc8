#pragma once
// The registry of the match's own sprite classes, one per kind tag, in tag order: the snapshot
// makes blank sprites and walks their fields by it, so a new class of sprite joins the match's
// state by being listed here (with its kind, its tag set in its constructors and its Fields).
#include <cstdint>
#include <type_traits>

#include "game/bomb.h"
#include "game/game_hub.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/picture_sprite.h"
#include "game/player.h"
#include "game/player_marks.h"
#include "game/round_clock.h"
#include "game/sprite_kind.h"

namespace bb {

template <class... Classes>
struct TSpriteClasses {};

using TMatchSpriteClasses = TSpriteClasses<TPictureSprite, TTileSprite, TObjectSprite,
                                           TPlayerSprite, TBombSprite, TBombTileSprite, TFireSprite,
                                           TGoodsSprite, TRoundClockSprite, TPlayerMarksSprite>;

namespace detail {

template <class... Classes>
constexpr bool InTagOrder(TSpriteClasses<Classes...>) {
  uint8_t tag = 0;
  return ((uint8_t(Classes::kKind) == ++tag && std::is_base_of_v<TImageSprite, Classes>)&&...) &&
         tag == kSpriteKindCount;
}

template <class F, class... Classes>
bool WithClass(uint8_t tag, F& f, TSpriteClasses<Classes...>) {
  return ((tag == uint8_t(Classes::kKind) ? (f.template operator()<Classes>(), true) : false) ||
          ...);
}

}  // namespace detail

static_assert(detail::InTagOrder(TMatchSpriteClasses{}),
              "every kind listed once, in tag order, and each an image sprite");

// Calls f.template operator()<T>() with the class T whose kind tag is tag; false when no class
// of the match has that tag.
template <class F>
bool WithSpriteClass(uint8_t tag, F&& f) {
  return detail::WithClass(tag, f, TMatchSpriteClasses{});
}

// A blank sprite of class T under engine, for a snapshot to fill in.
template <class T>
T* MakeBlankSprite(TSpriteEngine& engine, TGameHub& hub) {
  if constexpr (std::is_constructible_v<T, TSprite*, TGameHub&, TBlankSprite>)
    return NewSprite<T>(engine, hub, TBlankSprite{});
  else
    return NewSprite<T>(engine);
}

}  // namespace bb
