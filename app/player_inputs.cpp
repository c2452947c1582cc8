// The one place where the kinds of seat input are registered.
#include <vector>

#include "app/computer_input.h"
#include "app/controller_input.h"
#include "app/key_binding_input.h"
#include "app/player_input.h"
#include "app/remote_input.h"
#include "app/replay_input.h"

namespace bb {

bool IsPersonKind(const std::string& kind) { return kind.empty(); }

std::unique_ptr<IPlayerInput> MakePlayerInput(const std::string& kind, const TSeatContext& seat) {
  if (kind == kFedSeat) return std::make_unique<TReplayInput>(*seat.Feed, seat.Seat);
  if (kind == kRemoteSeat) return std::make_unique<TRemoteInput>(seat.Seat, seat.Feed);
  if (IsPersonKind(kind)) {
    // Alone against the computer a person may use either key set and any controller.
    std::vector<int32_t> sets;
    if (seat.People == 1)
      for (int32_t set = 0; set < int32_t(seat.Bindings->Players.size()); ++set)
        sets.push_back(set);
    else
      sets.push_back(seat.Seat);
    // The keys and the controllers of those sets, either of them at any time.
    std::vector<std::unique_ptr<IPlayerInput>> inputs;
    inputs.push_back(std::make_unique<TKeyBindingInput>(*seat.Bindings, sets));
    inputs.push_back(std::make_unique<TControllerInput>(*seat.Bindings, std::move(sets)));
    return std::make_unique<TJoinedInput>(std::move(inputs));
  }
  // The computer draws from a generator of its own, seeded like the match's.
  return std::make_unique<TComputerInput>(bot::MakeCommandSource(kind, seat.Seat, seat.Seed));
}

}  // namespace bb
