#include "app/match_rollback.h"

namespace bb {

void TMatchRollback::NextTick(uint32_t elapsedMs, int32_t lag) { next_ = {elapsedMs, lag}; }

void TMatchRollback::AdvanceTick(uint8_t player1, uint8_t player2, bool replaying) {
  const int64_t tick = match_.Ticks();
  TTiming& timing = timings_[size_t(tick % net::kStateSlots)];
  if (!replaying) timing = next_;
  const TPlayerCommand commands[] = {TPlayerCommand::FromBits(player1),
                                     TPlayerCommand::FromBits(player2)};
  match_.Tick(timing.ElapsedMs, timing.Lag, commands);
  ids_.clear();
  for (const TSoundCue& cue : match_.Cues())
    ids_.push_back(uint32_t(cue.Event) << 24 | (uint32_t(cue.Variant) & 0xFFFFFF));
  ledger_.Filter(tick, replaying, ids_, play_);
  for (uint32_t id : play_) heard_.push_back({TSoundEvent(id >> 24), int32_t(id & 0xFFFFFF)});
  overAfter_[size_t(tick % net::kStateSlots)] = match_.Over();
  if (AfterTick) AfterTick(tick);
}

uint64_t TMatchRollback::Checksum() { return MatchChecksum(match_); }

std::vector<TSoundCue> TMatchRollback::TakeCues() {
  std::vector<TSoundCue> cues;
  cues.swap(heard_);
  return cues;
}

}  // namespace bb
