#pragma once
// A person's seat played on one game controller alone, whatever the key sets name.
#include <cstdint>

#include "app/player_input.h"
#include "settings/player_input.h"

namespace bb {

class TPadInput : public IPlayerInput {
 public:
  // controller: 1 the first attached.
  explicit TPadInput(int32_t controller) { pad_.Controller = controller; }
  TPlayerCommand Command(const TInput& devices, TMatch&) override {
    return ReadController(devices, pad_);
  }

 private:
  // Bindings of no key, only the controller.
  TPlayerBindings pad_;
};

}  // namespace bb
