#pragma once
// What each player did in a match, counted as it plays: bombs laid, boxes broken, power-ups
// taken, hits dealt and taken, and the hit points lost by cause. The counts decide nothing in
// play: the match's checksum and state line leave them out, and the snapshot keeps them so that
// a match rolled back counts every hit once.
#include <array>
#include <cstdint>

namespace bb {

struct TPlayerStats {
  int32_t BombsLaid = 0;
  // Boxes broken by the fire of this player's bombs.
  int32_t BoxesBroken = 0;
  int32_t PowerUpsTaken = 0;
  // Hit points the fire of blasts this player began took from the other players.
  int32_t HitsDealt = 0;
  // Hit points lost to any fire; split by whose blast it was (the player whose bomb began the
  // chain), so that the two below add up to it.
  int32_t HitsTaken = 0;
  int32_t LostToOwnFire = 0;
  int32_t LostToRivalFire = 0;
  // Of LostToRivalFire, those that came while the body stood on a bomb (in that update or the
  // one before, when the bomb under it went off): walked onto one, or held by one. With the
  // own fire, what a careful player never loses.
  int32_t LostOnBomb = 0;
  // Of LostOnBomb, those that came while held: on a bomb that no longer let it through, so that
  // it could not step off.
  int32_t LostHeldOnBomb = 0;
  bool operator==(const TPlayerStats&) const = default;
};

class TMatchStats {
 public:
  // The most seats a match has.
  static constexpr int32_t kSeats = 4;

  // The counts of seat (0 the first); a seat outside 0..3 reads as none.
  const TPlayerStats& Of(int32_t seat) const;

  void CountBombLaid(int32_t seat);
  void CountBoxBroken(int32_t seat);
  void CountPowerUp(int32_t seat);
  // A fire piece of a blast begun by originSeat (-1: none of the match's) took a hit point from
  // victimSeat.
  void CountHit(int32_t victimSeat, int32_t originSeat);

  // A player's update begins: what its body stood on in the last update is kept as the one
  // before.
  void BeginUpdate(int32_t seat);
  // In this update the body stands on a bomb; held: one that no longer lets it through.
  void StandsOnBomb(int32_t seat, bool held);

  bool operator==(const TMatchStats&) const = default;

 private:
  struct TFeet {
    bool OnBomb = false, Held = false;
    bool OnBombBefore = false, HeldBefore = false;
    bool operator==(const TFeet&) const = default;
  };
  static bool Valid(int32_t seat) { return seat >= 0 && seat < kSeats; }

  std::array<TPlayerStats, kSeats> stats_{};
  std::array<TFeet, kSeats> feet_{};
};

}  // namespace bb
