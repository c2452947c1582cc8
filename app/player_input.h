#pragma once
// What feeds one seat of a match: each tick it yields that seat's command. A person's keys, the
// computer, a replay's column and the other side of the network are inputs alike, and the
// session asks each seat's input once per tick, in seat order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/match.h"
#include "game/player_command.h"
#include "platform/input.h"
#include "settings/bindings.h"

namespace bb {

class IPlayerInput {
 public:
  virtual ~IPlayerInput() = default;
  // The seat's command for the tick about to run. devices: the frame's keyboard and controller
  // snapshot; match: the match as the last tick left it (read, never changed).
  virtual TPlayerCommand Command(const TInput& devices, TMatch& match) = 0;
  // Whether the match may stand still while this input feeds a seat (a replay's commands go on
  // by themselves).
  virtual bool Pausable() const { return true; }
  // Whether the seat is played on the other side of the network (its commands come through the
  // network driver, and this side's command leaves it out).
  virtual bool Remote() const { return false; }
};

// Several inputs feeding one seat, their commands joined: an action is on when any input asks
// for it (a person on the keys and a controller at once). It pauses only if all of them may.
class TJoinedInput : public IPlayerInput {
 public:
  explicit TJoinedInput(std::vector<std::unique_ptr<IPlayerInput>> inputs)
      : inputs_(std::move(inputs)) {}
  TPlayerCommand Command(const TInput& devices, TMatch& match) override {
    uint8_t bits = 0;
    for (const auto& input : inputs_) bits |= input->Command(devices, match).Bits();
    return TPlayerCommand::FromBits(bits);
  }
  bool Pausable() const override {
    for (const auto& input : inputs_)
      if (!input->Pausable()) return false;
    return true;
  }

 private:
  std::vector<std::unique_ptr<IPlayerInput>> inputs_;
};

// Commands handed in from outside for each tick, one per seat (a replay's frame); the owner
// fills them in before the tick.
struct TCommandFeed {
  std::vector<TPlayerCommand> Commands;
};

// What an input is made from: the seat it feeds, the people's bindings (kept by the caller, read
// every tick), how many seats people play, the match's seed (the computer's generator) and the
// commands fed in from outside.
struct TSeatContext {
  int32_t Seat = 0;
  const TBindings* Bindings = nullptr;
  int32_t People = 0;
  uint64_t Seed = 0;
  const TCommandFeed* Feed = nullptr;
};

// The kind of a seat fed from outside (TReplayInput).
constexpr const char* kFedSeat = "fed";
// The kind of the other side's seat in a network match (TRemoteInput): the network driver plays
// that side's commands into the match as they arrive (and rolls back for them).
constexpr const char* kRemoteSeat = "remote";

// The input of a seat by its kind: "" a person at the seat's own key set and its controller,
// "keys:N" a person at key set N (1 the first) and its controller, "pad:N" a person on game
// controller N alone, kFedSeat the commands fed in, a computer kind ("computer:normal", "idle",
// ...) the computer, kRemoteSeat the other side. Throws bot::EBotPlayerError for an unknown kind
// (or a key set or controller there is not).
std::unique_ptr<IPlayerInput> MakePlayerInput(const std::string& kind, const TSeatContext& seat);

// Whether a seat of that kind is played by a person.
bool IsPersonKind(const std::string& kind);
// The key set (0 the first) a person's seat of that kind plays on: the seat's own for "", N - 1
// for "keys:N"; nothing for any other kind or a number out of range.
std::optional<size_t> KeySetOfKind(const std::string& kind, size_t seat);
// The controller (1 the first) of a "pad:N" seat; nothing for any other kind.
std::optional<int32_t> ControllerOfKind(const std::string& kind);

}  // namespace bb
