/*
 * Plays a match tick by tick so that any recent tick can be undone and run again with the same
 * outcome. The match and the computer's players are saved and loaded together by slot, since a
 * replay must also repeat the computer's decisions. Ticks are numbered across rounds: tickBase_
 * holds the earlier rounds' ticks and the current match adds its own.
 */
#include "app/match_rollback.h"

namespace bb {

static_assert(net::kMinSeats == kMinSeats && net::kMaxSeats == kMaxSeats,
              "rollback plays the seats a match can have");

void TMatchRollback::ComputeSeat(int seat, std::unique_ptr<bot::TCommandSource> player) {
  TComputed computed;
  computed.Seat = seat;
  // Every slot gets a player of its own here, as SaveState only copies into it.
  for (auto& saved : computed.Saved) saved = player->Clone();
  computed.Fresh = player->Clone();
  computed.Player = std::move(player);
  computed.Commands.reserve(1 << 16);
  computed_.push_back(std::move(computed));
}

uint8_t TMatchRollback::ComputedCommand(int seat, int64_t tick) const {
  for (const TComputed& computed : computed_)
    if (computed.Seat == seat && tick >= 0 && tick < int64_t(computed.Commands.size()))
      return computed.Commands[size_t(tick)];
  return 0;
}

void TMatchRollback::SaveState(int slot) {
  slots_[size_t(slot)].Save(*match_);
  for (TComputed& computed : computed_) computed.Saved[size_t(slot)]->CopyFrom(*computed.Player);
}

void TMatchRollback::LoadState(int slot) {
  slots_[size_t(slot)].Restore(*match_);
  for (TComputed& computed : computed_) computed.Player->CopyFrom(*computed.Saved[size_t(slot)]);
}

void TMatchRollback::NextTick(uint32_t elapsedMs, int32_t lag) { next_ = {elapsedMs, lag}; }

void TMatchRollback::AdvanceTick(std::span<const uint8_t> bits, bool replaying) {
  const int64_t tick = tickBase_ + match_->Ticks();
  // A replay finds here the time and lag stored by the fresh run, until a tick kStateSlots later
  // takes the entry.
  TTiming& timing = timings_[size_t(tick % net::kStateSlots)];
  if (!replaying) timing = next_;
  std::array<TPlayerCommand, net::kMaxSeats> commands{};
  for (size_t seat = 0; seat < bits.size(); ++seat)
    commands[seat] = TPlayerCommand::FromBits(bits[seat]);
  // The computer looks at the match as the last tick left it, as it does at one screen.
  for (TComputed& computed : computed_) {
    const TPlayerCommand command = computed.Player->Decide(*match_);
    commands[size_t(computed.Seat)] = command;
    // Drops what a replay is about to redo: with ten commands kept, replaying tick 7 cuts the list
    // to seven and adds the new one at index 7.
    computed.Commands.resize(size_t(tick));
    computed.Commands.push_back(command.Bits());
  }
  for (size_t seat = 0; seat < bits.size(); ++seat) last_[seat] = commands[seat].Bits();
  match_->Tick(timing.ElapsedMs, timing.Lag, std::span(commands.data(), bits.size()));
  ids_.clear();
  // Event 3 with variant 5 becomes 0x03000005, and is split again below.
  for (const TSoundCue& cue : match_->Cues())
    ids_.push_back(uint32_t(cue.Event) << 24 | (uint32_t(cue.Variant) & 0xFFFFFF));
  ledger_.Filter(tick, replaying, ids_, play_);
  for (uint32_t id : play_) heard_.push_back({TSoundEvent(id >> 24), int32_t(id & 0xFFFFFF)});
  overAfter_[size_t(tick % net::kStateSlots)] = match_->Over() && !RoundEnds();
  if (AfterTick) AfterTick(tick);
}

uint64_t TMatchRollback::Checksum() { return MatchChecksum(*match_); }

bool TMatchRollback::RoundEnds() const {
  // Asked after each tick, replayed ones too, so RoundFollows must not count the win itself.
  return match_->Over() && RoundFollows && NextRound && RoundFollows(*match_);
}

bool TMatchRollback::AwaitsConfirmation() { return RoundEnds(); }

void TMatchRollback::Confirmed() {
  if (!RoundEnds()) return;
  // Read before NextRound, which may destroy the ended match. After a first round of 500 ticks,
  // the next starts at tick 500.
  tickBase_ += match_->Ticks();
  match_ = &NextRound();
  for (TComputed& computed : computed_) computed.Player->CopyFrom(*computed.Fresh);
}

std::vector<TSoundCue> TMatchRollback::TakeCues() {
  std::vector<TSoundCue> cues;
  cues.swap(heard_);
  return cues;
}

}  // namespace bb
