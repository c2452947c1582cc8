/*
 * Keeps counts per seat and, beside them, whether each player's body stood on a bomb in this
 * update and the one before. A player's update calls BeginUpdate first, then StandsOnBomb for
 * bombs it overlaps; CountHit reads both updates to sort a hit by cause. Seats out of range are
 * ignored.
 */
#include "game/match_stats.h"

#include "game/saturate.h"

namespace bb {

namespace {

void Add(int32_t& count) { count = SaturatedAdd(count, 1); }

}  // namespace

const TPlayerStats& TMatchStats::Of(int32_t seat) const {
  static const TPlayerStats kNone{};
  return Valid(seat) ? stats_[size_t(seat)] : kNone;
}

void TMatchStats::CountBombLaid(int32_t seat) {
  if (Valid(seat)) Add(stats_[size_t(seat)].BombsLaid);
}

void TMatchStats::CountBoxBroken(int32_t seat) {
  if (Valid(seat)) Add(stats_[size_t(seat)].BoxesBroken);
}

void TMatchStats::CountPowerUp(int32_t seat) {
  if (Valid(seat)) Add(stats_[size_t(seat)].PowerUpsTaken);
}

void TMatchStats::CountHit(int32_t victimSeat, int32_t originSeat) {
  if (!Valid(victimSeat)) return;
  TPlayerStats& victim = stats_[size_t(victimSeat)];
  const TFeet& feet = feet_[size_t(victimSeat)];
  Add(victim.HitsTaken);
  if (originSeat == victimSeat) {
    Add(victim.LostToOwnFire);
  } else {
    Add(victim.LostToRivalFire);
    // An originSeat of -1 still counts as rival fire for the victim, but nobody is credited.
    if (Valid(originSeat)) Add(stats_[size_t(originSeat)].HitsDealt);
    if (feet.OnBomb || feet.OnBombBefore) Add(victim.LostOnBomb);
    if (feet.Held || feet.HeldBefore) Add(victim.LostHeldOnBomb);
  }
}

void TMatchStats::BeginUpdate(int32_t seat) {
  if (!Valid(seat)) return;
  TFeet& feet = feet_[size_t(seat)];
  feet = {false, false, feet.OnBomb, feet.Held};
}

void TMatchStats::StandsOnBomb(int32_t seat, bool held) {
  if (!Valid(seat)) return;
  TFeet& feet = feet_[size_t(seat)];
  feet.OnBomb = true;
  // One update may report several bombs, so a later one not holding the player must not clear
  // this.
  feet.Held = feet.Held || held;
}

}  // namespace bb
