/*
 * Draws the kind of a power-up, applies a kind to a player's fields, and reads those fields back
 * as a list of kinds. The numeric order of the kinds carries meaning here, for the original roll
 * as well as for healing.
 */
#include "game/power_ups.h"

#include <algorithm>

#include "game/goods.h"
#include "game/player.h"
#include "game/saturate.h"

namespace bb {

namespace {
// Each entry has one chance in ten, so a kind listed twice has two. Reordering entries changes
// what a given seed deals.
constexpr int32_t kExtendedRoll[] = {kGoodsBomb,   kGoodsBomb,   kGoodsPower,  kGoodsPower,
                                     kGoodsSpeed,  kGoodsKick,   kGoodsRemote, kGoodsPass,
                                     kGoodsShield, kGoodsDisease};
}  // namespace

int32_t RollPowerUpKind(TRandom& random, TPowerUpSet set) {
  if (set == TPowerUpSet::Extended)
    return kExtendedRoll[random.UniformBelow(int32_t(std::size(kExtendedRoll)))];
  // Rolls of 0 and 1 both become a bomb, which gives it two chances in four.
  return std::max(random.UniformBelow(4), int32_t(kGoodsBomb));
}

int32_t PowerUpHeal(int32_t kind) {
  // Up to kGoodsSpeed the kind's number is itself the heal, so renumbering these kinds changes the
  // healing.
  if (kind <= kGoodsSpeed) return kind;
  return kind == kGoodsDisease ? 0 : 1;
}

void GivePowerUp(TGameHub& hub, TPlayerSprite& player, int32_t kind) {
  switch (kind) {
    case kGoodsBomb:
      player.MaxBombs = SaturatedAdd(player.MaxBombs, 1);
      break;
    case kGoodsPower:
      player.Power = SaturatedAdd(player.Power, 1);
      break;
    case kGoodsSpeed:
      player.Speed += kSpeedBoost;
      break;
    case kGoodsKick:
      player.CanKick = true;
      break;
    case kGoodsRemote:
      player.HasRemote = true;
      break;
    case kGoodsPass:
      player.PassesBombs = true;
      break;
    case kGoodsShield:
      player.Shielded = true;
      break;
    case kGoodsDisease:
      // The roll of 0..2 lands on 1..3, never on kDiseaseNone. Catching it again rolls anew and
      // restarts its time.
      player.Disease = uint8_t(kDiseaseReversed + hub.Random().UniformBelow(kDiseaseKinds));
      player.DiseaseTick = hub.Now();
      break;
    default:
      break;
  }
}

std::vector<int32_t> HeldPowerUps(const TPlayerSprite& player) {
  std::vector<int32_t> held;
  if (player.CanKick) held.push_back(kGoodsKick);
  if (player.HasRemote) held.push_back(kGoodsRemote);
  if (player.PassesBombs) held.push_back(kGoodsPass);
  if (player.Shielded) held.push_back(kGoodsShield);
  if (player.Disease != kDiseaseNone) held.push_back(kGoodsDisease);
  return held;
}

}  // namespace bb
