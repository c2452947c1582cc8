#pragma once
// What the match has to say to the ears: each event happens at one moment of a tick, and the
// match keeps the events of its last tick in order. Hearing them is the sound layer's business;
// the match never waits for it.
#include <cstdint>
#include <string_view>

namespace bb {

enum class TSoundEvent : uint8_t {
  BombLaid,
  Explosion,
  BoxBroken,
  PowerUpAppear,
  PowerUpTaken,  // Variant: the power-up's kind (1 bomb, 2 flame, 3 shoe, 4 to 8 the extended)
  Hit,
  Defeat,
  Result,
  // Sudden death begins: the arena starts to close.
  SuddenDeath,
  // A block of the closing arena lands on its cell.
  BlockDropped,
  // A player kicks a bomb away.
  Kicked,
  // A held bomb key sets off a bomb waiting for the remote.
  RemoteDetonated,
  // A shield takes a hit.
  ShieldBroken,
  // The disease passes on to another player.
  Infected,
};

struct TSoundCue {
  TSoundEvent Event = TSoundEvent::BombLaid;
  int32_t Variant = 0;
  bool operator==(const TSoundCue&) const = default;
};

// The event's name as state lines and sound sources use it ("bomb-laid", "explosion", ...).
constexpr std::string_view SoundEventName(TSoundEvent event) {
  switch (event) {
    case TSoundEvent::BombLaid:
      return "bomb-laid";
    case TSoundEvent::Explosion:
      return "explosion";
    case TSoundEvent::BoxBroken:
      return "box-broken";
    case TSoundEvent::PowerUpAppear:
      return "powerup-appear";
    case TSoundEvent::PowerUpTaken:
      return "powerup-taken";
    case TSoundEvent::Hit:
      return "hit";
    case TSoundEvent::Defeat:
      return "defeat";
    case TSoundEvent::Result:
      return "result";
    case TSoundEvent::SuddenDeath:
      return "sudden-death";
    case TSoundEvent::BlockDropped:
      return "block-dropped";
    case TSoundEvent::Kicked:
      return "kick";
    case TSoundEvent::RemoteDetonated:
      return "remote";
    case TSoundEvent::ShieldBroken:
      return "shield-broken";
    case TSoundEvent::Infected:
      return "infected";
  }
  return "";
}

}  // namespace bb
