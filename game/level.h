#pragma once
// The level as sprites: a ground tile for every cell that has one, and for every obstacle an
// invisible collision body with the picture sprite that shows it. Fire removes obstacles through
// DestroyObjectAt, which may leave a power-up behind.
#include <cstdint>

#include "game/game_hub.h"
#include "game/picture_sprite.h"
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

// Depths on the play field.
constexpr int32_t kGroundZ = -1;
constexpr int32_t kBodyZ = 0;
// Depth of an obstacle picture standing in row r (walk-through obstacles one more).
constexpr int32_t ObstacleZ(int32_t row) { return 2 * row + 2; }

// Screen position of a cell's top-left corner.
constexpr int32_t CellX(int32_t col) { return kGridLeft + kCellPx * col; }
constexpr int32_t CellY(int32_t row) { return kGridTop + kCellPx * row; }
constexpr bool InGrid(int32_t col, int32_t row) {
  return col >= 0 && col < kGridColumns && row >= 0 && row < kGridRows;
}

// The ground of one cell.
class TTileSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Tile;
  explicit TTileSprite(TSprite* parent) : TImageSprite(parent) { SetKindTag(uint8_t(kKind)); }
  int32_t Col = 0;
  int32_t Row = 0;
  using Fields = fields::List<fields::Value<&TTileSprite::Col>, fields::Value<&TTileSprite::Row>,
                              fields::NoRef>;
  // Draws its pattern with the top-left corner at its position (not centred on its bounds).
  void Paint() override;
};

// The collision body of one obstacle; never seen itself, its View is.
class TObjectSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Object;
  explicit TObjectSprite(TSprite* parent) : TImageSprite(parent) { SetKindTag(uint8_t(kKind)); }
  int32_t Col = 0;
  int32_t Row = 0;
  // The picture of the obstacle; the engine owns it.
  TImageSprite* View = nullptr;
  using Fields =
      fields::List<fields::Value<&TObjectSprite::Col>, fields::Value<&TObjectSprite::Row>,
                   fields::Ref<&TObjectSprite::View>>;
  void Paint() override {}
};

// Makes the level's sprites from hub.FMap, column by column, top to bottom, recording them in
// hub.FLevelSprites ("ts" tiles, "os" obstacle bodies). Throws EPictureCollectionError when
// "tile", "building", "box" or (with any obstacle) "P" is missing.
void BuildLevel(TGameHub& hub);

// Removes every obstacle recorded at (col, row) that fire may break, and may leave a power-up
// under parent where a box stood. A cell off the grid or without such an obstacle is left alone.
void DestroyObjectAt(TGameHub& hub, int32_t col, int32_t row, TSprite& parent);

}  // namespace bb
