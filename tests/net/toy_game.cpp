/*
 * Advances a toy state one tick at a time from one command byte per seat, and supplies the
 * scripted commands and reference results that rollback is measured against. Fresh and replayed
 * ticks take the same path through AdvanceTick and differ just in which counter they raise.
 * ScriptedCommand depends on nothing but its seed and tick, so a command can be asked for again in
 * any order. PlayOffline feeds whole command lists to a new game in tick order, with no saves or
 * replays.
 */
#include "tests/net/toy_game.h"

#include <algorithm>
#include <span>

#include "net/peer_text.h"

namespace bb::test {
namespace {

uint64_t Mix64(uint64_t x) {
  x ^= x >> 31;
  x *= 0x7fb5d329728ea185ull;
  x ^= x >> 27;
  x *= 0x81dadef4bc2dd44dull;
  return x ^ (x >> 33);
}

// The raw bytes of the value are hashed, so T must have no padding, whose content could differ
// between equal values.
template <class T>
uint64_t HashOf(const T& value, uint64_t hash) {
  return net::Fnv1a64(std::span(reinterpret_cast<const uint8_t*>(&value), sizeof value), hash);
}

}  // namespace

TToyGame::TToyGame(uint64_t seed) { state_.Mix = seed; }

void TToyGame::AdvanceTick(std::span<const uint8_t> commands, bool replaying) {
  (replaying ? replayed_ : fresh_) += 1;
  for (size_t i = 0; i < commands.size(); ++i) {
    const uint8_t c = commands[i];
    // Up over down over left over right, as the players of the real game.
    if (c & 1)
      state_.Y[i] = (state_.Y[i] + 15) % 16;
    else if (c & 2)
      state_.Y[i] = (state_.Y[i] + 1) % 16;
    else if (c & 4)
      state_.X[i] = (state_.X[i] + 15) % 16;
    else if (c & 8)
      state_.X[i] = (state_.X[i] + 1) % 16;
    // The 256 positions share 64 cells, so rows four apart meet: x 3, y 5 gives 83 % 64 = 19, the
    // same cell as x 3, y 1.
    uint8_t& cell = state_.Cells[size_t(state_.Y[i] * 16 + state_.X[i]) % 64];
    if (c & 16) cell = uint8_t(cell ^ (i + 1));
    state_.Score[i] += cell;
    state_.Mix = Mix64(state_.Mix + c + 32 * i + uint64_t(state_.X[i] * 31 + state_.Y[i]));
  }
  if (ForgetfulCounter) {
    ++hidden_;
    if (hidden_ % 5 == 0) state_.Score[0] += 1;
  }
  ++state_.Tick;
}

uint64_t TToyGame::Sum() const {
  uint64_t h = 0xcbf29ce484222325ull;
  h = HashOf(state_.X, h);
  h = HashOf(state_.Y, h);
  h = HashOf(state_.Score, h);
  h = HashOf(state_.Mix, h);
  h = HashOf(state_.Tick, h);
  return HashOf(state_.Cells, h);
}

uint8_t ScriptedCommand(uint64_t seed, int64_t tick) {
  // Segments of 4..11 ticks, each with its own command.
  int64_t start = 0, index = 0;
  while (true) {
    // The walk starts at tick 0 on each call, so no state is kept between calls, at a cost that
    // grows with the tick.
    const int64_t length = 4 + int64_t(Mix64(seed * 977 + uint64_t(index)) % 8);
    if (tick < start + length) break;
    start += length;
    ++index;
  }
  // The shift binds before the xor, so the segment index is moved up 20 bits and then mixed with
  // the seed. The mask keeps the five bits AdvanceTick reads.
  return uint8_t(Mix64(seed ^ uint64_t(index) << 20) & 0x1F);
}

TToyState PlayOffline(uint64_t gameSeed, const std::vector<uint8_t>& player1,
                      const std::vector<uint8_t>& player2) {
  return PlayOffline(gameSeed, std::vector<std::vector<uint8_t>>{player1, player2});
}

TToyState PlayOffline(uint64_t gameSeed, const std::vector<std::vector<uint8_t>>& seats) {
  TToyGame game(gameSeed);
  size_t ticks = SIZE_MAX;
  for (const std::vector<uint8_t>& seat : seats) ticks = std::min(ticks, seat.size());
  std::vector<uint8_t> commands(seats.size());
  for (size_t t = 0; t < ticks; ++t) {
    for (size_t s = 0; s < seats.size(); ++s) commands[s] = seats[s][t];
    game.AdvanceTick(commands, false);
  }
  return game.State();
}

}  // namespace bb::test
