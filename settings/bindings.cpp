/*
 * Keeps the bindings of every seat within one set of rules: a key code lies in 1..255, is not
 * reserved and serves one action, and a controller number drives one player. BindKey and SetKeys
 * both put each key through Check before they write, so a refused change leaves the bindings as
 * they were. SetController tests controller numbers the same way, and IsValid tests a whole set
 * that may have been filled without these functions.
 */
#include "settings/bindings.h"

#include <algorithm>

#include "platform/keys.h"

namespace bb {

namespace {

// Indexed by the value of TAction, so the order must follow the enum. ActionFromName searches
// through ActionName, so both directions use this one table.
constexpr const char* kActionNames[kActionCount] = {"up", "down", "left", "right", "bomb"};
constexpr uint16_t kReservedKeys[] = {vk::Escape, vk::Return, vk::F12, vk::Letter('P'), vk::Pause};

// IsValid counts uses in an array of 256, so this upper bound also keeps its index in range.
bool ValidKey(uint16_t key) { return key >= 1 && key <= 255; }

// Why key may not go to (player, action) beside the keys the action keeps; Bound when it may.
TBindResult Check(const TBindings& bindings, size_t player, TAction action, uint16_t key,
                  TKeyHolder* holder) {
  if (!ValidKey(key)) return TBindResult::Invalid;
  if (IsReservedKey(key)) return TBindResult::Reserved;
  // FindKey reports the first holder, which is the sole one as long as the bindings keep the
  // rules. A key this very action already has is no conflict: BindKey may move it to the front and
  // SetKeys may list it again.
  const auto found = FindKey(bindings, key);
  if (found && !(found->Player == player && found->Action == action)) {
    if (holder) *holder = *found;
    return TBindResult::Taken;
  }
  return TBindResult::Bound;
}

}  // namespace

const char* ActionName(TAction action) { return kActionNames[size_t(action)]; }

// The match is exact, case included: "up" gives TAction::Up, "Up" gives nothing.
std::optional<TAction> ActionFromName(std::string_view name) {
  for (const TAction action : kActions)
    if (name == ActionName(action)) return action;
  return std::nullopt;
}

// The keys are assigned directly, without Check, so whoever edits this table must keep it free of
// repeats and reserved keys; IsValid tells whether it is.
TBindings DefaultBindings() {
  TBindings b;
  TPlayerBindings& one = b.Players[0];
  one[TAction::Up] = {vk::Letter('R')};
  one[TAction::Down] = {vk::Letter('F')};
  one[TAction::Left] = {vk::Letter('D')};
  one[TAction::Right] = {vk::Letter('G')};
  one[TAction::Bomb] = {vk::Letter('A')};
  // The first controller already drives player two, so a second one is player one's.
  one.Controller = 2;
  TPlayerBindings& two = b.Players[1];
  two[TAction::Up] = {vk::Up, vk::Letter('K'), vk::Numpad(8)};
  two[TAction::Down] = {vk::Down, vk::Letter('J'), vk::Numpad(2)};
  two[TAction::Left] = {vk::Left, vk::Letter('H'), vk::Numpad(4)};
  two[TAction::Right] = {vk::Right, vk::Letter('L'), vk::Numpad(6)};
  two[TAction::Bomb] = {vk::Slash};
  two.Controller = 1;
  TPlayerBindings& three = b.Players[2];
  three[TAction::Up] = {vk::Home};
  three[TAction::Down] = {vk::End};
  three[TAction::Left] = {vk::Delete};
  three[TAction::Right] = {vk::Next};
  three[TAction::Bomb] = {vk::Insert};
  TPlayerBindings& four = b.Players[3];
  // The 8 of the digit row, a different code from the keypad 8 that player two has.
  four[TAction::Up] = {uint16_t(vk::Digit0 + 8)};
  four[TAction::Down] = {vk::Letter('I')};
  four[TAction::Left] = {vk::Letter('U')};
  four[TAction::Right] = {vk::Letter('O')};
  four[TAction::Bomb] = {vk::Letter('Y')};
  return b;
}

bool IsReservedKey(uint16_t key) {
  return std::find(std::begin(kReservedKeys), std::end(kReservedKeys), key) !=
         std::end(kReservedKeys);
}

std::optional<TKeyHolder> FindKey(const TBindings& bindings, uint16_t key) {
  for (size_t player = 0; player < kPlayerCount; ++player)
    for (const TAction action : kActions) {
      const auto& keys = bindings.Players[player][action];
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) return TKeyHolder{player, action};
    }
  return std::nullopt;
}

// holder is written only when the result is Taken, and may be null.
TBindResult BindKey(TBindings& bindings, size_t player, TAction action, uint16_t key,
                    TKeyHolder* holder) {
  if (player >= kPlayerCount) return TBindResult::Invalid;
  if (const TBindResult result = Check(bindings, player, action, key, holder);
      result != TBindResult::Bound)
    return result;
  auto& keys = bindings.Players[player][action];
  if (const auto at = std::find(keys.begin(), keys.end(), key); at != keys.end()) {
    // Moves the key to the front and shifts those before it back by one: with K pressed, Up K KP8
    // becomes K Up KP8. No key is lost.
    std::rotate(keys.begin(), at, at + 1);
  } else if (keys.empty()) {
    keys.push_back(key);
  } else {
    // Only the first key gives way: with T pressed, Up K KP8 becomes T K KP8, and Up is then free
    // for another action.
    keys.front() = key;
  }
  return TBindResult::Bound;
}

// All keys are checked before the one assignment at the end, so a refusal halfway changes nothing.
// An empty list passes and leaves the action without keys.
TBindResult SetKeys(TBindings& bindings, size_t player, TAction action,
                    const std::vector<uint16_t>& keys, TKeyHolder* holder) {
  if (player >= kPlayerCount) return TBindResult::Invalid;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Looks for the key among those before it in the new list. Check sees only the stored
    // bindings, so it would let a new key through twice: for T T, the second T is caught here at i
    // = 1.
    if (std::find(keys.begin(), keys.begin() + long(i), keys[i]) != keys.begin() + long(i))
      return TBindResult::Invalid;
    if (const TBindResult result = Check(bindings, player, action, keys[i], holder);
        result != TBindResult::Bound)
      return result;
  }
  bindings.Players[player][action] = keys;
  return TBindResult::Bound;
}

TBindResult SetController(TBindings& bindings, size_t player, int32_t controller) {
  if (player >= kPlayerCount || controller < kNoController || controller > kMaxController)
    return TBindResult::Invalid;
  // Any number of players may have no controller, so only a real number is compared. The player's
  // own entry is skipped, so giving a player the number it already has succeeds.
  if (controller != kNoController)
    for (size_t other = 0; other < kPlayerCount; ++other)
      if (other != player && bindings.Players[other].Controller == controller)
        return TBindResult::Taken;
  bindings.Players[player].Controller = controller;
  return TBindResult::Bound;
}

bool IsValid(const TBindings& bindings) {
  std::array<int, 256> uses{};
  // Indexed by controller number; slot 0 stays unused because kNoController is not counted.
  std::array<int, kMaxController + 1> controllers{};
  for (const TPlayerBindings& player : bindings.Players) {
    if (player.Controller < kNoController || player.Controller > kMaxController) return false;
    if (player.Controller != kNoController && ++controllers[size_t(player.Controller)] > 1)
      return false;
    // The order of the tests matters: ValidKey comes first, so a code above 255 returns before it
    // can index uses.
    for (const auto& keys : player.Keys)
      for (const uint16_t key : keys)
        if (!ValidKey(key) || IsReservedKey(key) || ++uses[key] > 1) return false;
  }
  return true;
}

}  // namespace bb
