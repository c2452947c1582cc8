#pragma once
// The other side's seat in a network match. Its commands are not read here: they come over the
// network, and the driver plays them into the match as they arrive (rolling back for the ones it
// had to guess). This side's command, sent to the other side, is joined from the other seats
// only. The match never stands still for it: the other side's time goes on.
#include "app/player_input.h"

namespace bb {

class TRemoteInput : public IPlayerInput {
 public:
  // Nothing from this side's devices: a frame without the network driver leaves the seat still.
  TPlayerCommand Command(const TInput&, TMatch&) override { return {}; }
  bool Pausable() const override { return false; }
  bool Remote() const override { return true; }
};

}  // namespace bb
