// The two plain players of the duel tool: one that never moves, one that presses keys at random
// but lays a bomb only where it can still get out of its way.
#include <algorithm>
#include <random>

#include "bot/bomb_check.h"
#include "bot/computer_player.h"

namespace bb::bot {

namespace {

class TIdlePlayer : public TCopyableSource<TIdlePlayer> {
 public:
  TPlayerCommand Decide(TGameHub&) override { return {}; }
};

class TRandomPlayer : public TCopyableSource<TRandomPlayer> {
 public:
  TRandomPlayer(int32_t player, uint64_t seed)
      : me_(std::clamp(player, 0, kMaxSeats - 1)), random_(seed * 2 + 7 + uint64_t(me_)) {}

  TPlayerCommand Decide(TGameHub& hub) override {
    if (hub.FMatchPhase != kMatchPlaying) return {};
    // A direction (or none) held for a random while.
    if (hold_ <= 0) {
      keys_ = TPlayerCommand::FromBits(uint8_t(1u << (random_() % 5)) & 15);
      hold_ = 8 + int32_t(random_() % 40);
    }
    --hold_;
    TPlayerCommand cmd = keys_;
    if (random_() % 40 == 0) {
      ReadBoard(hub, board_);
      cmd.Bomb = CanLaySafely(board_, me_, trial_, planner_);
    }
    return cmd;
  }

 private:
  int32_t me_;
  std::mt19937_64 random_;
  TPlayerCommand keys_;
  int32_t hold_ = 0;
  TBoard board_;
  TDangerMap trial_;
  TPlanner planner_;
};

}  // namespace

std::unique_ptr<TCommandSource> MakeCommandSource(const std::string& kind, int32_t player,
                                                  uint64_t seed) {
  if (kind == "idle") return std::make_unique<TIdlePlayer>();
  if (kind == "random") return std::make_unique<TRandomPlayer>(player, seed);
  if (const std::optional<TStrength> strength = StrengthOfKind(kind))
    return std::make_unique<TComputerPlayer>(player, *strength, seed);
  throw EBotPlayerError("Unknown player '" + kind + "': expected " + ComputerKindList(", ") +
                        ", idle or random");
}

}  // namespace bb::bot
