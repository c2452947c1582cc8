/*
 * Rolls a power-up's kind, animates it and hands it to players it overlaps. The kind rolled in the
 * constructor later decides the pictures, effect and healing. Step runs the hit test that leads to
 * Hit, while Elapse sets the offset that Paint adds to the height.
 */
#include "game/goods.h"

#include <algorithm>

#include "game/player.h"
#include "game/power_ups.h"
#include "game/saturate.h"
#include "sprites/pixel_math.h"

namespace bb {

int32_t TGoodsSprite::FirstFrameOf(int32_t kind) {
  // Two patterns per kind: kGoodsRemote (5) starts at 10 + 2 * (5 - 4) = 12, while kGoodsBomb
  // takes the default 0.
  switch (kind) {
    case kGoodsPower:
      return 6;
    case kGoodsSpeed:
      return 8;
    case kGoodsKick:
    case kGoodsRemote:
    case kGoodsPass:
    case kGoodsShield:
    case kGoodsDisease:
      // The extended set's pictures follow the original ten, two each.
      return 10 + 2 * (kind - kGoodsKick);
    default:
      return 0;
  }
}

TGoodsSprite::TGoodsSprite(TSprite* parent, TGameHub& hub) : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
  Image = &hub.FindImage("goods");
  Width = Image->Width();
  Height = Image->Height();
  Kind = RollPowerUpKind(hub.Random(), hub.FRules.PowerUps);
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
  GivePowerUp(hub_, *player, Kind);
  if (hub_.FRules.PowerUpsHeal) {
    player->HitPoints = SaturatedAdd(player->HitPoints, PowerUpHeal(Kind));
    // Zero or less means no cap; otherwise a player already above the cap drops to it.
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
    // Counted from this pass, not from when the bob fell due, so a late pass delays the following
    // ones too.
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
