#pragma once
// A person's seat at the keyboard: the keys of one or more binding sets, joined (the set's
// controller is an input of its own, TControllerInput).
#include <vector>

#include "app/player_input.h"

namespace bb {

class TKeyBindingInput : public IPlayerInput {
 public:
  // bindings must outlive the input; sets: the players' binding sets read (one for a seat of its
  // own, every set for a person playing alone against the computer).
  TKeyBindingInput(const TBindings& bindings, std::vector<int32_t> sets);
  TPlayerCommand Command(const TInput& devices, TMatch& match) override;

 private:
  const TBindings& bindings_;
  std::vector<int32_t> sets_;
};

}  // namespace bb
