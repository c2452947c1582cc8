#pragma once
// Where the two players' commands of a tick come from, when not from the keyboard: a replay,
// the computer, the network.
#include <array>

#include "game/player_command.h"
#include "platform/input.h"

namespace bb {

class ICommandSource {
 public:
  virtual ~ICommandSource() = default;
  // The commands of player one and player two for the tick about to run; input is the frame's
  // keyboard and controller snapshot.
  virtual std::array<TPlayerCommand, 2> Commands(const TInput& input) = 0;
};

}  // namespace bb
