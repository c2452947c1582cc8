/*
 * Each tick this fills one command per side: a side with a computer player gets that player's
 * decision on the current match, and a person's side gets the keys and controllers read through
 * the bindings.
 */
#include "app/computer_commands.h"

#include "app/form_main.h"
#include "settings/player_input.h"

namespace bb {

TComputerCommands::TComputerCommands(TFormMain& form, const std::array<std::string, 2>& players,
                                     uint64_t seed)
    : form_(form) {
  for (size_t i = 0; i < 2; ++i)
    if (!players[i].empty()) computers_[i] = bot::MakeCommandSource(players[i], int32_t(i), seed);
}

std::array<TPlayerCommand, 2> TComputerCommands::Commands(const TInput& input) {
  std::array<TPlayerCommand, 2> commands{};
  TMatch* match = form_.Match();
  // True when exactly one side is the computer; two computers or two people give false.
  const bool alone = (computers_[0] == nullptr) != (computers_[1] == nullptr);
  // People play by the key bindings in force.
  const std::array<TPlayerCommand, 2> people = ReadCommands(input, form_.Settings().Bindings);
  for (size_t i = 0; i < 2; ++i) {
    if (computers_[i]) {
      // Without a match there is nothing to decide on, so the side keeps its default command.
      if (match) commands[i] = computers_[i]->Decide(*match);
      continue;
    }
    commands[i] = people[i];
    // Alone against the computer: either key set, any controller.
    if (alone) commands[i] = TPlayerCommand::FromBits(uint8_t(people[0].Bits() | people[1].Bits()));
  }
  return commands;
}

}  // namespace bb
