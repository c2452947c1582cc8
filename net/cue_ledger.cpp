#include "net/cue_ledger.h"

namespace bb::net {

void TCueLedger::Filter(int64_t tick, bool replaying, const std::vector<uint32_t>& cues,
                        std::vector<uint32_t>& out) {
  out.clear();
  TTickCues& entry = ticks_[size_t(tick % int64_t(ticks_.size()))];
  if (!replaying || entry.Tick != tick) {
    entry.Tick = tick;
    entry.Played = cues;
    out = cues;
    return;
  }
  // Each cue played before pairs off with one occurrence now; what is left over is new.
  matched_.assign(entry.Played.size(), false);
  for (uint32_t cue : cues) {
    bool heard = false;
    for (size_t i = 0; i < entry.Played.size() && !heard; ++i)
      if (!matched_[i] && entry.Played[i] == cue) matched_[i] = heard = true;
    if (!heard) {
      out.push_back(cue);
      entry.Played.push_back(cue);
      matched_.push_back(true);
    }
  }
}

}  // namespace bb::net
