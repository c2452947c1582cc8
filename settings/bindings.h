#pragma once
// Which keys and which game controller drive each player, and the rules every binding keeps: no
// key does two things, and the keys the game answers to itself stay the game's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bb {

enum class TAction : uint8_t { Up, Down, Left, Right, Bomb };
inline constexpr size_t kActionCount = 5;
inline constexpr std::array<TAction, kActionCount> kActions = {
    TAction::Up, TAction::Down, TAction::Left, TAction::Right, TAction::Bomb};
// A key set for every seat a match may have; the first two are the original game's.
inline constexpr size_t kPlayerCount = 4;
inline constexpr size_t kClassicPlayers = 2;
// Controllers are numbered from 1 in the order they were attached; 0 is none.
inline constexpr int32_t kNoController = 0;
inline constexpr int32_t kMaxController = 8;

// The action as settings spell it: "up", "down", "left", "right", "bomb".
const char* ActionName(TAction action);
// The action of a name as ActionName writes it; nothing for any other text.
std::optional<TAction> ActionFromName(std::string_view name);

struct TPlayerBindings {
  // The keys of each action, the first of them the one help texts name. An action may have none
  // (a player on a controller alone).
  std::array<std::vector<uint16_t>, kActionCount> Keys;
  // The controller that also drives the player, 1.., or kNoController.
  int32_t Controller = kNoController;

  std::vector<uint16_t>& operator[](TAction action) { return Keys[size_t(action)]; }
  const std::vector<uint16_t>& operator[](TAction action) const { return Keys[size_t(action)]; }
  bool operator==(const TPlayerBindings&) const = default;
};

struct TBindings {
  std::array<TPlayerBindings, kPlayerCount> Players;
  bool operator==(const TBindings&) const = default;
};

// The four key sets. Player one: R F D G and A, and the second controller. Player two: the
// arrows, K J H L and keypad 8 2 4 6, "/" for bombs, and the first controller. Player three: the
// block over the arrows, Home End Delete PageDown (an upturned T like the arrows) and Insert.
// Player four: 8 I U O (the WASD shape one row up, right of centre) and Y. Three and four have
// no controller: a person on a controller alone takes it by its number.
TBindings DefaultBindings();

// Keys the game answers to on every screen (Esc, Enter, F12, P, Pause), which no player may take.
bool IsReservedKey(uint16_t key);

struct TKeyHolder {
  size_t Player = 0;
  TAction Action = TAction::Up;
  bool operator==(const TKeyHolder&) const = default;
};
// The player and action the key is bound to; nothing when it is free.
std::optional<TKeyHolder> FindKey(const TBindings& bindings, uint16_t key);

enum class TBindResult {
  Bound,     // done
  Taken,     // another action (of any player) has the key; nothing changed
  Reserved,  // the game's own key; nothing changed
  Invalid,   // no key code 1..255, a key twice, no such player or controller; nothing changed
};

// Makes key the first key of the player's action (press-to-bind): a key the action already has
// moves to the front; any other key takes the first key's place (the others stay) unless
// another action holds it.
TBindResult BindKey(TBindings& bindings, size_t player, TAction action, uint16_t key,
                    TKeyHolder* holder = nullptr);
// Gives the player's action exactly these keys, refused as a whole when any key is refused.
TBindResult SetKeys(TBindings& bindings, size_t player, TAction action,
                    const std::vector<uint16_t>& keys, TKeyHolder* holder = nullptr);
// Gives the player the controller (or kNoController); refused (Taken) when another player has it.
TBindResult SetController(TBindings& bindings, size_t player, int32_t controller);

// Whether the bindings keep the rules: every key valid, not reserved and bound once; no
// controller shared.
bool IsValid(const TBindings& bindings);

}  // namespace bb
