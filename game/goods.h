#pragma once
// A power-up left by a broken box: more bombs, longer fire or a faster walk for the player who
// takes it, plus as many hit points as its kind (when the rules let power-ups heal, up to the
// cap). The extended set adds kick, remote detonation, bomb passing, the shield (each one more
// hit point) and the disease (none): see game/power_ups.h.
#include <cstdint>

#include "game/game_hub.h"
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

enum : int32_t {
  kGoodsBomb = 1,
  kGoodsPower = 2,
  kGoodsSpeed = 3,
  // The extended set's own.
  kGoodsKick = 4,
  kGoodsRemote = 5,
  kGoodsPass = 6,
  kGoodsShield = 7,
  kGoodsDisease = 8,
};
constexpr int32_t kGoodsKinds = 8;

constexpr uint32_t kBobMs = 800;
constexpr int32_t kBobPx = 3;
// Walking speed a speed power-up adds (thousandths of a pixel per timer interval).
constexpr double kSpeedBoost = 500.0;

class TGoodsSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Goods;
  TGoodsSprite(TSprite* parent, TGameHub& hub, TBlankSprite) : TImageSprite(parent), hub_(hub) {
    SetKindTag(uint8_t(kKind));
  }
  // A power-up of a random kind (the original set: 0 and 1 of four rolls give kind 1; the
  // extended set rolls as RollPowerUpKind says); the caller places it.
  // Throws EPictureCollectionError when "goods" is missing.
  TGoodsSprite(TSprite* parent, TGameHub& hub);

  uint32_t BobTick = 0;
  bool BobUp = false;
  // How far this frame's picture is lifted (the twitch shows for one frame in 800 ms).
  int32_t BobOffset = 0;
  int32_t Kind = kGoodsBomb;
  using Fields =
      fields::List<fields::Value<&TGoodsSprite::BobTick>, fields::Value<&TGoodsSprite::BobUp>,
                   fields::Value<&TGoodsSprite::Kind>, fields::Value<&TGoodsSprite::BobOffset>>;

  // Animates, then gives itself to every player it overlaps.
  void Step(int32_t lag) override;
  // Any player: the kind's effect and hit points, then the power-up is gone.
  void Hit(TSprite& other, bool& done) override;
  // Every 800 ms the picture is 3 pixels off for one frame (down first, then up, ...).
  void Elapse() override;
  // Drawn at its place, or BobOffset off it.
  void Paint() override;

  // First pattern of each kind's two-picture animation.
  static int32_t FirstFrameOf(int32_t kind);

 private:
  TGameHub& hub_;
};

}  // namespace bb
