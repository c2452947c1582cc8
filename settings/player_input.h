#pragma once
// The players' commands of one frame, read from the input snapshot through the bindings.
#include <array>

#include "game/player_command.h"
#include "platform/input.h"
#include "settings/bindings.h"

namespace bb {

// What the player asks for: an action is on while any of its keys is down or the player's
// controller (when attached) is pushed that way or has its button down.
TPlayerCommand ReadCommand(const TInput& input, const TPlayerBindings& player);
// The same from the player's keys alone, and from the player's controller alone (nothing when
// none is attached as the bindings name it); ReadCommand joins the two.
TPlayerCommand ReadKeys(const TInput& input, const TPlayerBindings& player);
TPlayerCommand ReadController(const TInput& input, const TPlayerBindings& player);
// Every key set's commands, player one's first.
std::array<TPlayerCommand, kPlayerCount> ReadCommands(const TInput& input,
                                                      const TBindings& bindings);

}  // namespace bb
