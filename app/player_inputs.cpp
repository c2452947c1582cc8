// The one place where the kinds of seat input are registered.
#include <optional>
#include <string_view>
#include <vector>

#include "app/computer_input.h"
#include "app/controller_input.h"
#include "app/key_binding_input.h"
#include "app/pad_input.h"
#include "app/player_input.h"
#include "app/remote_input.h"
#include "app/replay_input.h"
#include "bot/command_source.h"
#include "platform/numbers.h"

namespace bb {

namespace {

constexpr std::string_view kKeySetPrefix = "keys:";
constexpr std::string_view kControllerPrefix = "pad:";

// N of "keys:N" or "pad:N" (1..high); none for any other kind.
std::optional<int32_t> NumberAfter(const std::string& kind, std::string_view prefix, int32_t high) {
  if (!kind.starts_with(prefix)) return std::nullopt;
  const auto number = ParseWhole<int32_t>(std::string_view(kind).substr(prefix.size()));
  if (!number || *number < 1 || *number > high)
    throw bot::EBotPlayerError("No seat can be played as \"" + kind + "\": " + std::string(prefix) +
                               "1 .. " + std::string(prefix) + std::to_string(high) + " are");
  return number;
}

// N of "keys:N" or "pad:N" within 1..high, without throwing; none for anything else.
std::optional<int32_t> QuietNumberAfter(const std::string& kind, std::string_view prefix,
                                        int32_t high) {
  if (!kind.starts_with(prefix)) return std::nullopt;
  const auto number = ParseWhole<int32_t>(std::string_view(kind).substr(prefix.size()));
  if (!number || *number < 1 || *number > high) return std::nullopt;
  return number;
}

}  // namespace

std::optional<size_t> KeySetOfKind(const std::string& kind, size_t seat) {
  if (kind.empty()) return seat < kPlayerCount ? std::optional<size_t>(seat) : std::nullopt;
  if (const auto set = QuietNumberAfter(kind, kKeySetPrefix, int32_t(kPlayerCount)))
    return size_t(*set - 1);
  return std::nullopt;
}

std::optional<int32_t> ControllerOfKind(const std::string& kind) {
  return QuietNumberAfter(kind, kControllerPrefix, kMaxController);
}

bool IsPersonKind(const std::string& kind) {
  return kind.empty() || kind.starts_with(kKeySetPrefix) || kind.starts_with(kControllerPrefix);
}

std::unique_ptr<IPlayerInput> MakePlayerInput(const std::string& kind, const TSeatContext& seat) {
  if (kind == kFedSeat) return std::make_unique<TReplayInput>(*seat.Feed, seat.Seat);
  if (kind == kRemoteSeat) return std::make_unique<TRemoteInput>(seat.Seat, seat.Feed);
  if (const auto set = NumberAfter(kind, kKeySetPrefix, int32_t(seat.Bindings->Players.size()))) {
    // A person on another seat's key set, and the controller that set names.
    std::vector<std::unique_ptr<IPlayerInput>> inputs;
    inputs.push_back(std::make_unique<TKeyBindingInput>(*seat.Bindings, std::vector{*set - 1}));
    inputs.push_back(std::make_unique<TControllerInput>(*seat.Bindings, std::vector{*set - 1}));
    return std::make_unique<TJoinedInput>(std::move(inputs));
  }
  if (const auto pad = NumberAfter(kind, kControllerPrefix, kMaxController))
    return std::make_unique<TPadInput>(*pad);
  if (IsPersonKind(kind)) {
    // Alone against the computer a person on seat one or two may use either of the classic two
    // key sets and their controllers.
    std::vector<int32_t> sets;
    if (seat.People == 1 && seat.Seat < int32_t(kClassicPlayers))
      for (int32_t set = 0; set < int32_t(kClassicPlayers); ++set) sets.push_back(set);
    else if (seat.Seat < int32_t(seat.Bindings->Players.size()))
      sets.push_back(seat.Seat);
    else
      throw EMatchError("player " + std::to_string(seat.Seat + 1) +
                        " has no key set of its own: name one (keys:N) or a controller");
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
