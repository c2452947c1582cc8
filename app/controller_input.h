#pragma once
// A person's seat played on a controller: the controllers that one or more binding sets name,
// joined. The bindings are read every tick, so a controller given in the options counts at once.
#include <vector>

#include "app/player_input.h"

namespace bb {

class TControllerInput : public IPlayerInput {
 public:
  // bindings must outlive the input; sets: the binding sets whose controllers are read.
  TControllerInput(const TBindings& bindings, std::vector<int32_t> sets);
  TPlayerCommand Command(const TInput& devices, TMatch& match) override;

 private:
  const TBindings& bindings_;
  std::vector<int32_t> sets_;
};

}  // namespace bb
