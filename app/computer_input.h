#pragma once
// A seat the computer plays: each tick its player looks at the match and answers.
#include <memory>

#include "app/player_input.h"
#include "bot/command_source.h"

namespace bb {

class TComputerInput : public IPlayerInput {
 public:
  explicit TComputerInput(std::unique_ptr<bot::TCommandSource> player)
      : player_(std::move(player)) {}
  TPlayerCommand Command(const TInput&, TMatch& match) override { return player_->Decide(match); }

 private:
  std::unique_ptr<bot::TCommandSource> player_;
};

}  // namespace bb
