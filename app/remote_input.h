#pragma once
// A seat played on another side of a network match (or by the computer there and here alike).
// Its commands are not read here: they come over the network, and the driver plays them into the
// match as they arrive (rolling back for the ones it had to guess). It yields the command the
// seat ran with in the newest tick, as the driver hands it to the session after each frame. The
// match never stands still for it: the other side's time goes on.
#include "app/player_input.h"

namespace bb {

class TRemoteInput : public IPlayerInput {
 public:
  TRemoteInput(int32_t seat, const TCommandFeed* feed) : seat_(seat), feed_(feed) {}
  TPlayerCommand Command(const TInput&, TMatch&) override {
    return feed_ && size_t(seat_) < feed_->Commands.size() ? feed_->Commands[size_t(seat_)]
                                                           : TPlayerCommand{};
  }
  bool Pausable() const override { return false; }
  bool Remote() const override { return true; }

 private:
  int32_t seat_;
  const TCommandFeed* feed_;
};

}  // namespace bb
