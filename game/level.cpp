#include "game/level.h"

#include "game/goods.h"
#include "sprites/pixel_math.h"

namespace bb {

namespace {

// One roll in 999 for a power-up under a broken box: n = 0 counts as 1, and even numbers drop
// (499 of the 999 outcomes).
bool RollsPowerUp(TRandom& random) {
  int32_t m = random.UniformBelow(999);
  if (m == 0) m = 1;
  return m % 2 == 0;
}

void MakeTile(TGameHub& hub, TPictureCollectionItem& tile, int32_t col, int32_t row,
              const TMapCell& cell) {
  auto* sprite = NewSprite<TTileSprite>(hub.Engine());
  sprite->Image = &tile;
  sprite->Width = tile.Width();
  sprite->Height = tile.Height();
  sprite->X = CellX(col);
  sprite->Y = CellY(row);
  sprite->SetZ(kGroundZ);
  sprite->Wrap = true;
  sprite->FirstFrame = cell.Ground - 1;
  sprite->Col = col;
  sprite->Row = row;
  hub.FLevelSprites.push_back({"ts", sprite});
}

void MakeObstacle(TGameHub& hub, TPictureCollectionItem& picture, TPictureCollectionItem& body,
                  int32_t col, int32_t row, const TMapCell& cell) {
  // A picture taller than a cell stands on the cell's bottom edge and reaches into the row above.
  const int32_t raise = picture.PatternHeight > kCellPx ? picture.PatternHeight - kCellPx : 0;
  auto* object = NewSprite<TObjectSprite>(hub.Engine());
  auto* view = NewSprite<TPictureSprite>(hub.Engine());
  object->View = view;
  view->Still = true;

  view->Image = &picture;
  view->Width = picture.Width();
  view->Height = picture.Height();
  view->X = CellX(col);
  view->Y = double(CellY(row)) - raise;
  view->SetZ(ObstacleZ(row) + (cell.Obstacle == kWalkThroughObstacle ? 1 : 0));
  view->FirstFrame = cell.Obstacle - 1;

  object->Image = &body;
  object->Width = body.Width() - 4;
  object->Height = body.Height() - 4;
  object->X = CellX(col);
  object->Y = CellY(row);
  object->SetZ(kBodyZ);
  object->Wrap = true;
  object->Col = col;
  object->Row = row;
  hub.FLevelSprites.push_back({"os", object});
}

}  // namespace

void TTileSprite::Paint() {
  if (!Image || !Engine() || !Engine()->Surface()) return;
  Image->DrawPattern(*Engine()->Surface(), TruncToPixel(AbsoluteX()), TruncToPixel(AbsoluteY()),
                     FrameIndex());
}

void BuildLevel(TGameHub& hub) {
  TPictureCollectionItem& tile = hub.FindImage("tile");
  TPictureCollectionItem& building = hub.FindImage("building");
  TPictureCollectionItem& box = hub.FindImage("box");
  TPictureCollectionItem* body = nullptr;  // "P", asked for with the first obstacle
  for (int32_t c = 0; c < kGridColumns; ++c) {
    for (int32_t r = 0; r < kGridRows; ++r) {
      const TMapCell& cell = hub.FMap[size_t(c)][size_t(r)];
      if (cell.Ground > 0) MakeTile(hub, tile, c, r, cell);
      if (cell.Obstacle >= 1) {
        if (!body) body = &hub.FindImage("P");
        const bool isBox = cell.Breakable != 0 && cell.Obstacle != kWalkThroughObstacle;
        MakeObstacle(hub, isBox ? box : building, *body, c, r, cell);
      }
    }
  }
}

void DestroyObjectAt(TGameHub& hub, int32_t col, int32_t row, TSprite& parent) {
  if (!InGrid(col, row)) return;
  TMapCell& cell = hub.FMap[size_t(col)][size_t(row)];
  // From the last entry: a box pushed onto a walk-through obstacle shares its cell, and one blast
  // takes both (the first found makes the cell breakable for the second).
  for (auto it = hub.FLevelSprites.rbegin(); it != hub.FLevelSprites.rend(); ++it) {
    if (!it->Sprite || it->Tag != "os") continue;
    auto* object = KindCast<TObjectSprite>(it->Sprite);
    if (!object || object->Col != col || object->Row != row) continue;
    if (cell.Breakable == 0 && cell.Obstacle != kWalkThroughObstacle) continue;
    TImageSprite* view = object->View;
    if (view && view->Image && view->Image->Name() == "box" && RollsPowerUp(hub.Random())) {
      auto* goods = NewSprite<TGoodsSprite>(parent, hub);
      goods->X = view->X;
      goods->Y = view->Y;
      goods->SetZ(view->Z());
      hub.Cue(TSoundEvent::PowerUpAppear);
    }
    if (view && view->Image && view->Image->Name() == "box") hub.Cue(TSoundEvent::BoxBroken);
    cell.Obstacle = 0;
    cell.Breakable = 1;
    if (view) view->Kill();
    object->Kill();
    it->Sprite = nullptr;
  }
}

}  // namespace bb
