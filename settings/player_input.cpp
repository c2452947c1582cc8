/*
 * Turns the state of the keyboard and the controllers into one command per seat. ReadCommands asks
 * ReadCommand for each player, which merges what ReadKeys and ReadController find, so both devices
 * work at the same time.
 */
#include "settings/player_input.h"

namespace bb {

namespace {

// One held key is enough; an action without keys is never down.
bool AnyDown(const TInput& input, const std::vector<uint16_t>& keys) {
  for (const uint16_t key : keys)
    if (input.KeyDown(key)) return true;
  return false;
}

}  // namespace

TPlayerCommand ReadKeys(const TInput& input, const TPlayerBindings& player) {
  TPlayerCommand c;
  c.Up = AnyDown(input, player[TAction::Up]);
  c.Down = AnyDown(input, player[TAction::Down]);
  c.Left = AnyDown(input, player[TAction::Left]);
  c.Right = AnyDown(input, player[TAction::Right]);
  c.Bomb = AnyDown(input, player[TAction::Bomb]);
  return c;
}

TPlayerCommand ReadController(const TInput& input, const TPlayerBindings& player) {
  TPlayerCommand c;
  const auto& pads = input.Controllers();
  // Numbers start at 1 and the list at 0: controller 2 reads pads[1]. With one pad attached, 2 <=
  // 1 fails and the command keeps its defaults, so a binding may name a controller that is not
  // there.
  if (player.Controller != kNoController && size_t(player.Controller) <= pads.size()) {
    const TControllerState& pad = pads[size_t(player.Controller) - 1];
    c.Up = pad.Up;
    c.Down = pad.Down;
    c.Left = pad.Left;
    c.Right = pad.Right;
    c.Bomb = pad.Bomb;
  }
  return c;
}

TPlayerCommand ReadCommand(const TInput& input, const TPlayerBindings& player) {
  // Joined bit by bit: Up held on the keyboard and Bomb on the controller give both.
  return TPlayerCommand::FromBits(ReadKeys(input, player).Bits() |
                                  ReadController(input, player).Bits());
}

std::array<TPlayerCommand, kPlayerCount> ReadCommands(const TInput& input,
                                                      const TBindings& bindings) {
  std::array<TPlayerCommand, kPlayerCount> commands;
  for (size_t player = 0; player < kPlayerCount; ++player)
    commands[player] = ReadCommand(input, bindings.Players[player]);
  return commands;
}

}  // namespace bb
