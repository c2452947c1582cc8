/*
 * Each tick, ORs together the command bits read from the controllers of the chosen binding sets;
 * with no sets the bits stay 0.
 */
#include "app/controller_input.h"

#include "settings/player_input.h"

namespace bb {

TControllerInput::TControllerInput(const TBindings& bindings, std::vector<int32_t> sets)
    : bindings_(bindings), sets_(std::move(sets)) {}

TPlayerCommand TControllerInput::Command(const TInput& devices, TMatch&) {
  uint8_t bits = 0;
  for (const int32_t set : sets_)
    bits |= ReadController(devices, bindings_.Players[size_t(set)]).Bits();
  return TPlayerCommand::FromBits(bits);
}

}  // namespace bb
