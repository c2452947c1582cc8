#pragma once
// Whatever plays a side without a person at the keys: each tick it looks at the match and
// answers with that tick's command for its player. It reads the match, never changes it, and
// draws from its own random generator, never the match's.
#include <cstdint>
#include <memory>
#include <string>

#include "game/game_hub.h"
#include "game/player_command.h"
#include "platform/errors.h"

namespace bb::bot {

BB_DECLARE_ERROR(EBotPlayerError, Exception)

class TCommandSource {
 public:
  virtual ~TCommandSource() = default;
  // The command for the next tick of the match as it stands now.
  virtual TPlayerCommand Decide(TGameHub& hub) = 0;
  // A copy of this player as it stands (what it remembers, its generator): a network match keeps
  // one beside each saved state, so that going back a few ticks takes the player back too.
  virtual std::unique_ptr<TCommandSource> Clone() const = 0;
  // Becomes what other is; other is of the same kind (a Clone of this one or of its copy).
  virtual void CopyFrom(const TCommandSource& other) = 0;
};

// Clone and CopyFrom for a player whose whole state is its own fields.
template <class TDerived>
class TCopyableSource : public TCommandSource {
 public:
  std::unique_ptr<TCommandSource> Clone() const override {
    return std::make_unique<TDerived>(static_cast<const TDerived&>(*this));
  }
  void CopyFrom(const TCommandSource& other) override {
    static_cast<TDerived&>(*this) = static_cast<const TDerived&>(other);
  }
};

// A player by its kind: "computer:easy", "computer:normal", "computer:hard", "idle" (never
// moves) or "random" (random keys; a bomb only where it can get out of its way). player is
// the seat (0 the first), seed the match's. Throws EBotPlayerError for any other kind.
std::unique_ptr<TCommandSource> MakeCommandSource(const std::string& kind, int32_t player,
                                                  uint64_t seed);

}  // namespace bb::bot
