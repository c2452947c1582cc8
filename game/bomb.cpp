#include "game/bomb.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/level.h"
#include "game/player.h"
#include "game/saturate.h"

namespace bb {

namespace {

struct TArm {
  int32_t dc, dr;
  int32_t Middle, End;
};

// In the order the arms are laid: up, down, left, right.
constexpr TArm kArms[4] = {
    {0, -1, kFireVertical, kFireUpEnd},
    {0, 1, kFireVertical, kFireDownEnd},
    {-1, 0, kFireHorizontal, kFireLeftEnd},
    {1, 0, kFireHorizontal, kFireRightEnd},
};

// The cell step of a direction (kDir*).
TPoint DirectionStep(uint8_t direction) {
  switch (direction) {
    case kDirUp:
      return {0, -1};
    case kDirDown:
      return {0, 1};
    case kDirLeft:
      return {-1, 0};
    case kDirRight:
      return {1, 0};
    default:
      return {0, 0};
  }
}

// A sliding bomb may enter (col, row): on the grid, no obstacle but one walked through, no other
// bomb there or sliding in, no player standing in it.
bool FreeForBomb(TGameHub& hub, const TBombSprite& self, int32_t col, int32_t row) {
  if (!InGrid(col, row)) return false;
  const TMapCell& cell = hub.FMap[size_t(col)][size_t(row)];
  if (cell.Obstacle > 0 && cell.Obstacle != kWalkThroughObstacle) return false;
  const double x = CellX(col), y = CellY(row);
  TSpriteEngine& engine = hub.Engine();
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    const TSprite* sprite = engine.ChildAt(i);
    if (sprite == &self || sprite->IsDead()) continue;
    if (const auto* bomb = KindCast<TBombSprite>(sprite)) {
      const TPoint step = DirectionStep(bomb->SlideDirection);
      if ((bomb->Col == col && bomb->Row == row) ||
          (bomb->Col + step.X == col && bomb->Row + step.Y == row))
        return false;
    }
  }
  for (const TPlayerSprite* player : hub.FPlayers)
    if (!player->Defeated && player->X < x + kCellPx && player->X + player->Width > x &&
        player->Y < y + kCellPx && player->Y + player->Height > y)
      return false;
  return true;
}

TFireSprite& MakeFire(TSprite& parent, TGameHub& hub, double x, double y, int32_t pattern) {
  auto* fire = NewSprite<TFireSprite>(parent, hub);
  fire->X = x;
  fire->Y = y;
  fire->FirstFrame = pattern;
  fire->SetZ(kFireZ);
  return *fire;
}

}  // namespace

TBombSprite::TBombSprite(TSprite* parent, TGameHub& hub, TPlayerSprite& owner)
    : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
  Image = &hub.FindImage("p");
  TPictureCollectionItem& boom = hub.FindImage("boom");
  Width = kBombBoxPx;
  Height = kBombBoxPx;
  Owner = &owner;
  Origin = &owner;
  const TPoint cell = NearestCell(owner.X, owner.Y);
  owner.BombCount = SaturatedAdd(owner.BombCount, 1);
  Col = cell.X;
  Row = cell.Y;
  X = CellX(Col);
  Y = CellY(Row);
  SetZ(0);
  ExactHit = false;
  Wrap = true;
  OwnerNear = true;
  Remote = owner.HasRemote;

  // Every pattern of "boom" but the last shows, looping.
  TileSprite = NewSprite<TBombTileSprite>(*parent);
  TileSprite->Image = &boom;
  TileSprite->Width = boom.Width();
  TileSprite->Height = boom.Height();
  TileSprite->X = X - 2;
  TileSprite->Y = Y - 2;
  TileSprite->SetZ(SaturatedAdd(owner.Z(), 1));
  TileSprite->FrameCount = boom.PatternTotal() - 1;
  TileSprite->LoopFrames = true;
  TileSprite->FrameSpeed = 0.035;
  TileSprite->ExactHit = false;
  PlacedTick = hub.Now();
}

void TBombSprite::Step(int32_t lag) {
  TImageSprite::Step(lag);
  if (OwnerNear && (std::abs(Owner->X - X) > kOwnerNearPx || std::abs(Owner->Y - Y) > kOwnerNearPx))
    OwnerNear = false;
  if (SlideDirection == kDirNone || Exploded) return;
  const TPoint step = DirectionStep(SlideDirection);
  double left = kSlidePxPerLag * lag;
  while (left > 0 && SlideDirection != kDirNone) {
    const bool onCell = X == CellX(Col) && Y == CellY(Row);
    if (onCell && !FreeForBomb(hub_, *this, Col + step.X, Row + step.Y)) {
      SlideDirection = kDirNone;
      break;
    }
    const double toNext = std::abs(CellX(Col + step.X) - X) + std::abs(CellY(Row + step.Y) - Y);
    const double move = std::min(toNext, left);
    X += step.X * move;
    Y += step.Y * move;
    left -= move;
    if (move == toNext) {
      Col += step.X;
      Row += step.Y;
      X = CellX(Col);
      Y = CellY(Row);
    }
  }
  if (TileSprite) {
    TileSprite->X = X - 2;
    TileSprite->Y = Y - 2;
  }
}

bool TBombSprite::Kick(uint8_t direction) {
  const TPoint step = DirectionStep(direction);
  if (step == TPoint{0, 0} || !FreeForBomb(hub_, *this, Col + step.X, Row + step.Y)) return false;
  // A bomb kicked from where it lay: only from a cell, never mid-slide.
  if (X != CellX(Col) || Y != CellY(Row)) return false;
  SlideDirection = direction;
  OwnerNear = false;
  return true;
}

void TBombSprite::Elapse() {
  if (MoreThanPassed(hub_.Now(), PlacedTick, Remote ? kRemoteFuseMs : kFuseMs)) Explode();
}

void TBombSprite::Explode() {
  // A bomb stays in the tree until the frame's end: its own paint and every fire piece that
  // meets it in the meantime would set it off again.
  if (Exploded) return;
  Exploded = true;
  hub_.Cue(TSoundEvent::Explosion);
  if (SlideDirection != kDirNone) {
    // Caught mid-slide, it bursts on the cell it is nearest to.
    const TPoint cell = NearestCell(X, Y);
    Col = cell.X;
    Row = cell.Y;
    X = CellX(Col);
    Y = CellY(Row);
    SlideDirection = kDirNone;
  }

  auto& bombs = Owner->Bombs;
  for (auto it = bombs.rbegin(); it != bombs.rend(); ++it) {
    if (*it && (*it)->Col == Col && (*it)->Row == Row) {
      bombs.erase(std::next(it).base());
      break;
    }
  }
  if (TileSprite) TileSprite->Kill();
  Kill();
  Owner->BombCount = SaturatedAdd(Owner->BombCount, -1);
  // Read now: a reach power-up taken while the bomb lay lengthens its fire.
  const int32_t power = Owner->Power;

  TSprite& parent = Parent() ? *Parent() : static_cast<TSprite&>(hub_.Engine());
  TSprite& root = Engine() ? static_cast<TSprite&>(*Engine()) : hub_.Engine();
  MakeFire(parent, hub_, X, Y, kFireCentre).Origin =
      Origin;  // painted where the time pass reaches it, like any sprite
  for (const TArm& arm : kArms) {
    // The grid's edge ends every arm within 14 cells, however long the reach.
    for (int32_t i = 1; i <= power; ++i) {
      const int32_t c = Col + i * arm.dc, r = Row + i * arm.dr;
      if (!InGrid(c, r)) break;
      const TMapCell& cell = hub_.FMap[size_t(c)][size_t(r)];
      if (cell.Obstacle > 0) {
        if (cell.Breakable != 0) {
          if (cell.Obstacle != kWalkThroughObstacle) hub_.FStats.CountBoxBroken(Owner->Seat);
          DestroyObjectAt(hub_, c, r, root);
        }
        break;
      }
      TFireSprite& fire =
          MakeFire(parent, hub_, X + double(kCellPx) * i * arm.dc, Y + double(kCellPx) * i * arm.dr,
                   i == power ? arm.End : arm.Middle);
      fire.Origin = Origin;
      // The arm shows in the frame of the explosion, painted at this very point of the frame.
      hub_.Engine().PaintLater(fire);
    }
  }
}

TFireSprite::TFireSprite(TSprite* parent, TGameHub& hub) : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
  Image = &hub.FindImage("boob");
  Width = kCellPx;
  Height = kCellPx;
  BornTick = hub.Now();
}

void TFireSprite::Step(int32_t lag) {
  TImageSprite::Step(lag);
  CheckHits();
}

void TFireSprite::Elapse() {
  if (MoreThanPassed(hub_.Now(), BornTick, kFireLifeMs)) Kill();
}

void TFireSprite::Hit(TSprite& other, bool& /*done*/) {
  if (auto* bomb = KindCast<TBombSprite>(&other)) {
    if (!bomb->Exploded) bomb->Origin = Origin;
    bomb->Explode();  // a chain: the bomb's own fire meets things in the next update
  } else if (auto* player = KindCast<TPlayerSprite>(&other)) {
    // A killed piece still meets the rest of its walk: both players on it are hurt.
    SetZ(SaturatedAdd(player->Z(), -1));
    if (player->Shielded || (player->ShieldBroke && player->ShieldBrokeTick == hub_.Now())) {
      // The shield takes the hit and is gone.
      if (player->Shielded) hub_.Cue(TSoundEvent::ShieldBroken);
      player->Shielded = false;
      player->ShieldBroke = true;
      player->ShieldBrokeTick = hub_.Now();
      Kill();
      return;
    }
    player->HitPoints = SaturatedAdd(player->HitPoints, -1);
    if (Origin == player) player->OwnFireHits = SaturatedAdd(player->OwnFireHits, 1);
    hub_.FStats.CountHit(player->Seat, hub_.SeatOf(Origin));
    hub_.Cue(TSoundEvent::Hit);
    if (player->HitPoints <= 0 && !player->Defeated) {
      player->Defeated = true;
      hub_.Cue(TSoundEvent::Defeat);
    }
    Kill();
  }
}

}  // namespace bb
