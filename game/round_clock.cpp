/*
 * Times the round and, once the limit is reached, either ends the match or starts walling up the
 * grid cell by cell in an inward spiral. Step drives it all: Closing tells which stage runs,
 * ClosedTick spaces the drops and Closed is the place reached in the spiral. A clock exists only
 * when the rules set a limit, so the lookups at the end also answer for a round without one.
 */
#include "game/round_clock.h"

#include "game/bomb.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/picture_sprite.h"
#include "game/player.h"

namespace bb {

namespace {

// Each pass of the loop walks one ring clockwise from its top-left corner, then shrinks the
// bounds. On a 3 by 3 grid that is (0,0) (1,0) (2,0) (2,1) (2,2) (1,2) (0,2) (0,1), then (1,1).
TClosingOrder MakeClosingOrder() {
  TClosingOrder order{};
  int32_t left = 0, top = 0, right = kGridColumns - 1, bottom = kGridRows - 1, n = 0;
  while (left <= right && top <= bottom) {
    for (int32_t c = left; c <= right; ++c) order.Cells[n++] = {c, top};
    for (int32_t r = top + 1; r <= bottom; ++r) order.Cells[n++] = {right, r};
    // A last ring of a single row has top equal to bottom; without this test its cells would be
    // listed twice. The test on left and right does the same for a single column.
    if (top < bottom)
      for (int32_t c = right - 1; c >= left; --c) order.Cells[n++] = {c, bottom};
    if (left < right)
      for (int32_t r = bottom - 1; r > top; --r) order.Cells[n++] = {left, r};
    ++left, ++top, --right, --bottom;
  }
  return order;
}

// The comparisons are strict, so a sprite that only touches the cell's edge does not overlap it.
bool Overlaps(const TSprite& sprite, int32_t col, int32_t row) {
  const double x = CellX(col), y = CellY(row);
  return sprite.X < x + kCellPx && sprite.X + sprite.Width > x && sprite.Y < y + kCellPx &&
         sprite.Y + sprite.Height > y;
}

}  // namespace

const TClosingOrder& ClosingOrder() {
  static const TClosingOrder order = MakeClosingOrder();
  return order;
}

TRoundClockSprite::TRoundClockSprite(TSprite* parent, TGameHub& hub, TBlankSprite)
    : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
}

TRoundClockSprite::TRoundClockSprite(TSprite* parent, TGameHub& hub)
    : TRoundClockSprite(parent, hub, TBlankSprite{}) {
  Visible = false;
  Collides = false;
  StartTick = ClosedTick = hub.Now();
}

int32_t TRoundClockSprite::TimeLeftMs() const {
  const uint32_t limit = hub_.FRules.TimeLimitMs();
  // Unsigned, so the result holds across a wrap of the tick counter.
  const uint32_t passed = hub_.Now() - StartTick;
  return passed >= limit ? 0 : int32_t(limit - passed);
}

void TRoundClockSprite::Step(int32_t /*lag*/) {
  if (hub_.FMatchPhase == kMatchOver) return;
  const uint32_t now = hub_.Now();
  if (!Closing) {
    if (uint32_t(now - StartTick) < hub_.FRules.TimeLimitMs()) return;
    if (!hub_.FRules.SuddenDeath) {
      // Time is up: whoever still stands shares the round (one alone wins it).
      hub_.FMatchPhase = kMatchOver;
      hub_.Cue(TSoundEvent::Result);
      return;
    }
    Closing = true;
    hub_.Cue(TSoundEvent::SuddenDeath);
    // The first cell drops in the very step that starts the closing, and the wait for the second
    // runs from here.
    ClosedTick = now;
    CloseNextCell();
    return;
  }
  if (MoreThanPassed(now, ClosedTick, kClosingStepMs - 1)) {
    // Set to now rather than moved on by one interval: after a long frame one cell drops, and
    // missed ones are not made up.
    ClosedTick = now;
    CloseNextCell();
  }
}

bool TRoundClockSprite::CloseNextCell() {
  constexpr int32_t kCells = kGridColumns * kGridRows;
  // Closed moves on for skipped cells too, so they cost no waiting time: the same call goes on to
  // the next cell that can be closed. False means the spiral is used up.
  while (Closed < kCells) {
    const TPoint cell = ClosingOrder().Cells[Closed++];
    const TMapCell& map = hub_.FMap[size_t(cell.X)][size_t(cell.Y)];
    // A cell fire cannot open is closed already.
    if (map.Obstacle > 0 && map.Breakable == 0 && map.Obstacle != kWalkThroughObstacle) continue;
    CloseCell(cell.X, cell.Y);
    return true;
  }
  return false;
}

void TRoundClockSprite::CloseCell(int32_t col, int32_t row) {
  TSpriteEngine& engine = hub_.Engine();
  // What stood or lay on the cell goes under the block: boxes and walk-through obstacles without
  // a power-up, power-ups taken by nobody; a bomb there goes off.
  for (TTaggedSprite& entry : hub_.FLevelSprites) {
    auto* object = entry.Tag == "os" ? KindCast<TObjectSprite>(entry.Sprite) : nullptr;
    if (!object || object->Col != col || object->Row != row) continue;
    if (object->View) object->View->Kill();
    object->Kill();
    // Emptied rather than erased, since erasing would upset the loop running over FLevelSprites.
    entry.Sprite = nullptr;
  }
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (sprite->IsDead()) continue;
    if (auto* bomb = KindCast<TBombSprite>(sprite)) {
      if (bomb->Col == col && bomb->Row == row) bomb->Explode();
    } else if (auto* goods = KindCast<TGoodsSprite>(sprite)) {
      if (NearestCell(goods->X, goods->Y) == TPoint{col, row}) goods->Kill();
    }
  }
  TMapCell& cell = hub_.FMap[size_t(col)][size_t(row)];
  cell.Obstacle = kClosingObstacle;
  cell.Breakable = 0;
  cell.Pushable = 0;
  TPictureCollectionItem& building = hub_.FindImage("building");
  TPictureCollectionItem& body = hub_.FindImage("P");
  // A picture taller than a cell is drawn that much higher, so that its foot stays on the cell;
  // one 10 pixels taller starts 10 pixels above CellY.
  const int32_t raise = building.PatternHeight > kCellPx ? building.PatternHeight - kCellPx : 0;
  auto* object = NewSprite<TObjectSprite>(engine);
  auto* view = NewSprite<TPictureSprite>(engine);
  // The object holds the cell and the box, the view the picture; this link lets a later clearing
  // kill both.
  object->View = view;
  view->Still = true;
  view->Image = &building;
  view->Width = building.Width();
  view->Height = building.Height();
  view->X = CellX(col);
  view->Y = double(CellY(row)) - raise;
  view->SetZ(ObstacleZ(row));
  // In the map 0 is an open cell, so obstacle numbers run one ahead of the picture's patterns.
  view->FirstFrame = kClosingObstacle - 1;
  object->Image = &body;
  object->Width = body.Width() - 4;
  object->Height = body.Height() - 4;
  object->X = CellX(col);
  object->Y = CellY(row);
  object->SetZ(kBodyZ);
  object->Wrap = true;
  object->Col = col;
  object->Row = row;
  // Listed under "os", the tag by which the clearing loop above finds obstacles.
  hub_.FLevelSprites.push_back({"os", object});
  hub_.Cue(TSoundEvent::BlockDropped);
  // Even a partial overlap is fatal, and a shield does not help, as the hit points are zeroed
  // directly. DeathTick and DeadShown stay untouched here, because the six seconds run from the
  // first showing of the dead figure. Skipping defeated players keeps the sounds from playing
  // twice for one fall.
  for (TPlayerSprite* player : hub_.FPlayers) {
    if (player->Defeated || !Overlaps(*player, col, row)) continue;
    player->HitPoints = 0;
    player->Defeated = true;
    hub_.Cue(TSoundEvent::Hit);
    hub_.Cue(TSoundEvent::Defeat);
  }
}

const TRoundClockSprite* FindRoundClock(TGameHub& hub) {
  TSpriteEngine& engine = hub.Engine();
  for (int32_t i = engine.ChildCount() - 1; i >= 0; --i)
    if (const auto* clock = KindCast<TRoundClockSprite>(engine.ChildAt(i))) return clock;
  return nullptr;
}

// -1 means no clock at all, which callers must tell apart from 0, time used up.
int32_t RoundTimeLeftMs(TGameHub& hub) {
  const TRoundClockSprite* clock = FindRoundClock(hub);
  return clock ? clock->TimeLeftMs() : -1;
}

bool SuddenDeathBegun(TGameHub& hub) {
  const TRoundClockSprite* clock = FindRoundClock(hub);
  return clock && clock->Closing;
}

void CreateRoundClock(TGameHub& hub) {
  if (hub.FRules.TimeLimitS > 0) NewSprite<TRoundClockSprite>(hub.Engine(), hub);
}

}  // namespace bb
