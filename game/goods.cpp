#include "game/goods.h"

#include <algorithm>

#include "game/player.h"
#include "game/saturate.h"
#include "sprites/pixel_math.h"

namespace bb {

int32_t TGoodsSprite::FirstFrameOf(int32_t kind) {
  switch (kind) {
    case kGoodsPower:
      return 6;
    case kGoodsSpeed:
      return 8;
    default:
      return 0;
  }
}

TGoodsSprite::TGoodsSprite(TSprite* parent, TGameHub& hub) : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
  Image = &hub.FindImage("goods");
  Width = Image->Width();
  Height = Image->Height();
  Kind = std::max(hub.Random().UniformBelow(4), int32_t(kGoodsBomb));
  FrameCount = 2;
  BobTick = hub.Now();
  FirstFrame = FirstFrameOf(Kind);
  FrameSpeed = 0.04;
  LoopFrames = true;
}

void TGoodsSprite::Step(int32_t lag) {
  TImageSprite::Step(lag);
  CheckHits();
}

void TGoodsSprite::Hit(TSprite& other, bool& /*done*/) {
  auto* player = KindCast<TPlayerSprite>(&other);
  if (!player) return;
  // A killed power-up still meets the rest of its walk: two players on it both take it.
  switch (Kind) {
    case kGoodsBomb:
      player->MaxBombs = SaturatedAdd(player->MaxBombs, 1);
      break;
    case kGoodsPower:
      player->Power = SaturatedAdd(player->Power, 1);
      break;
    case kGoodsSpeed:
      player->Speed += kSpeedBoost;
      break;
    default:
      break;
  }
  if (hub_.FRules.PowerUpsHeal) {
    player->HitPoints = SaturatedAdd(player->HitPoints, Kind);
    if (hub_.FRules.HitPointCap > 0)
      player->HitPoints = std::min(player->HitPoints, hub_.FRules.HitPointCap);
  }
  hub_.FStats.CountPowerUp(player->Seat);
  hub_.Cue(TSoundEvent::PowerUpTaken, Kind);
  Kill();
}

void TGoodsSprite::Elapse() {
  BobOffset = 0;
  const uint32_t now = hub_.Now();
  if (MoreThanPassed(now, BobTick, kBobMs)) {
    BobOffset = BobUp ? -kBobPx : kBobPx;
    BobUp = !BobUp;
    BobTick = now;
  }
}

void TGoodsSprite::Paint() {
  if (!Image || !Engine() || !Engine()->Surface()) return;
  const int32_t x = TruncToPixel(AbsoluteX());
  const int32_t y = SaturatedAdd(TruncToPixel(AbsoluteY()), BobOffset);
  Image->DrawPattern(*Engine()->Surface(), x, y, FrameIndex());
}

}  // namespace bb
