#pragma once
// Sounds and effects under rollback: a tick simulated again after a correction produces its
// cues again. The ledger remembers which cues each recent tick has already played, so a replayed
// tick plays only what is new in it (a bomb that the correction moved to this tick), never a
// second copy of what the player heard the first time.
#include <array>
#include <cstdint>
#include <vector>

#include "net/rollback.h"

namespace bb::net {

class TCueLedger {
 public:
  // The cues (any ids, in the order the tick produced them) that are to be played for tick.
  // A first run of the tick plays them all; a replay plays those the tick had not played yet,
  // each id as many more times as it now occurs. out is cleared first.
  void Filter(int64_t tick, bool replaying, const std::vector<uint32_t>& cues,
              std::vector<uint32_t>& out);

 private:
  struct TTickCues {
    int64_t Tick = -1;
    std::vector<uint32_t> Played;
  };
  // Deeper than any rollback.
  std::array<TTickCues, 2 * kStateSlots> ticks_;
  std::vector<bool> matched_;
};

}  // namespace bb::net
