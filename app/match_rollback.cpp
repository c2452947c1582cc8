#include "app/match_rollback.h"

namespace bb {

static_assert(net::kMinSeats == kMinSeats && net::kMaxSeats == kMaxSeats,
              "rollback plays the seats a match can have");

void TMatchRollback::NextTick(uint32_t elapsedMs, int32_t lag) { next_ = {elapsedMs, lag}; }

void TMatchRollback::AdvanceTick(std::span<const uint8_t> bits, bool replaying) {
  const int64_t tick = match_.Ticks();
  TTiming& timing = timings_[size_t(tick % net::kStateSlots)];
  if (!replaying) timing = next_;
  std::array<TPlayerCommand, net::kMaxSeats> commands{};
  for (size_t seat = 0; seat < bits.size(); ++seat)
    commands[seat] = TPlayerCommand::FromBits(bits[seat]);
  match_.Tick(timing.ElapsedMs, timing.Lag, std::span(commands.data(), bits.size()));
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
