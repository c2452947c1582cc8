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
};

// A player by its kind: "computer:easy", "computer:normal", "computer:hard", "idle" (never
// moves) or "random" (random keys; a bomb only where it can get out of its way). player is
// the seat (0 the first), seed the match's. Throws EBotPlayerError for any other kind.
std::unique_ptr<TCommandSource> MakeCommandSource(const std::string& kind, int32_t player,
                                                  uint64_t seed);

}  // namespace bb::bot
