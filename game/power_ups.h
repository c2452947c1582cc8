#pragma once
// The power-ups' kinds as the rules deal them: the original set rolls one of four (bombs twice,
// reach, speed), the extended set one of ten (bombs twice, reach twice, speed, kick, remote,
// bomb passing, shield, disease). What each gives a player, and which a player holds.
#include <cstdint>
#include <vector>

#include "game/match_rules.h"
#include "game/random.h"

namespace bb {

class TPlayerSprite;
class TGameHub;

// The kind of a new power-up, drawn from random as the set deals them.
int32_t RollPowerUpKind(TRandom& random, TPowerUpSet set);
// Hit points a power-up of kind adds when power-ups heal.
int32_t PowerUpHeal(int32_t kind);
// Gives player what a power-up of kind gives (not the hit points); the disease rolls its kind
// from hub's generator.
void GivePowerUp(TGameHub& hub, TPlayerSprite& player, int32_t kind);
// The extended kinds player holds now, in kind order (the disease while it lasts).
std::vector<int32_t> HeldPowerUps(const TPlayerSprite& player);

}  // namespace bb
