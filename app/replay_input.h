#pragma once
// A seat played by commands fed in from outside, tick by tick: a replay's column for the seat.
// Such a match never pauses: its time is the replay's.
#include "app/player_input.h"

namespace bb {

class TReplayInput : public IPlayerInput {
 public:
  // feed must outlive the input.
  TReplayInput(const TCommandFeed& feed, int32_t seat) : feed_(feed), seat_(seat) {}
  TPlayerCommand Command(const TInput&, TMatch&) override {
    return size_t(seat_) < feed_.Commands.size() ? feed_.Commands[size_t(seat_)] : TPlayerCommand{};
  }
  bool Pausable() const override { return false; }

 private:
  const TCommandFeed& feed_;
  int32_t seat_;
};

}  // namespace bb
