/*
 * Runs a two-player game ahead of the remote commands and repairs it when a guess was wrong.
 * Arriving commands are compared with the ones their ticks ran with, and the earliest mismatch is
 * only marked in firstWrong_; the next AdvanceFrame or EndAt loads the state saved before that
 * tick and replays up to the present. Once no repair is pending, the checksums of confirmed ticks
 * are recorded and compared with the other side's. TSyncTest forces the same save, load and replay
 * cycle on every tick to test a game without a network.
 */
#include "net/rollback.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/net_errors.h"

namespace bb::net {
namespace {

// Ticks 16 apart share a slot, so tick 17 overwrites tick 1. A correction goes back at most
// kMaxPrediction (8) ticks, so its saved state is still there.
int Slot(int64_t tick) { return int(tick % kStateSlots); }

std::string Hex(uint64_t sum) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
  return text;
}

constexpr size_t kMaxPendingRemoteSums = 32;

}  // namespace

TRollbackSession::TRollbackSession(IRollbackGame& game, int localPlayer,
                                   const TRollbackOptions& options)
    : game_(game), localPlayer_(localPlayer), options_(options) {
  if (localPlayer != 0 && localPlayer != 1) throw ENetError("the local player must be 0 or 1");
  if (options.InputDelay < 0 || options.InputDelay > kMaxInputDelay)
    throw ENetError("input delay " + std::to_string(options.InputDelay) + " (0 to " +
                    std::to_string(kMaxInputDelay) + " ticks)");
  if (options.MaxPrediction < 1 || options.MaxPrediction > kMaxPrediction)
    throw ENetError("prediction window " + std::to_string(options.MaxPrediction) + " (1 to " +
                    std::to_string(kMaxPrediction) + " ticks)");
  if (options.EndTick < 0) throw ENetError("negative end tick");
  int64_t delayed = options.InputDelay;
  if (options.EndTick > 0) delayed = std::min(delayed, options.EndTick);
  // Nobody can press a key for the first ticks, so they get empty commands: with a delay of 2, the
  // key given at tick 0 lands at index 2.
  local_.assign(size_t(delayed), 0);
  // A whole match of commands (an hour at 16 ms is 225000 ticks) without reallocating in play.
  local_.reserve(1 << 16);
  remote_.reserve(1 << 16);
  pendingRemote_.reserve(kMaxPendingRemoteSums);
}

int64_t TRollbackSession::ConfirmedTicks() const { return std::min(RemoteCount(), tick_); }

bool TRollbackSession::AdvanceFrame(uint8_t localCommand) {
  Correct();
  if (AtEnd()) return false;
  // With 10 remote commands and a window of 8, tick 17 still runs and tick 18 waits. The key of a
  // stalled frame is not stored.
  if (tick_ - RemoteCount() >= options_.MaxPrediction) {
    ++stats_.StallFrames;
    return false;
  }
  // Near a known end nothing more is added: with EndTick 10 and a delay of 2, tick 7 stores the
  // last command, and ticks 8 and 9 use those already queued.
  int64_t wanted = tick_ + options_.InputDelay + 1;
  if (options_.EndTick > 0) wanted = std::min(wanted, options_.EndTick);
  if (int64_t(local_.size()) < wanted) local_.push_back(localCommand & 0x1F);
  Simulate(tick_, false);
  ++tick_;
  RecordConfirmed();
  return true;
}

void TRollbackSession::EndAt(int64_t end) {
  if (end < 1 || end > ConfirmedTicks() || (options_.EndTick > 0 && end > options_.EndTick))
    throw ENetError("the match cannot end after tick " + std::to_string(end - 1) + " (" +
                    std::to_string(ConfirmedTicks()) + " confirmed)");
  // Must come before the load below: the state saved at end may rest on a wrong guess until the
  // replay saves it again.
  Correct();
  options_.EndTick = end;
  // A predicted tick past the end is taken back: the state saved before it is the final one.
  if (tick_ > end) {
    game_.LoadState(Slot(end));
    tick_ = end;
  }
}

void TRollbackSession::Simulate(int64_t tick, bool replaying) {
  const int slot = Slot(tick);
  // Saved before the tick runs, so a slot holds the state its tick starts from; loading it undoes
  // that tick and everything after.
  game_.SaveState(slot);
  // Prediction: the other side keeps doing what it was last seen doing.
  const uint8_t remote = tick < RemoteCount() ? remote_[size_t(tick)]
                         : remote_.empty()    ? 0
                                              : remote_.back();
  const uint8_t local = local_[size_t(tick)];
  usedRemote_[size_t(slot)] = remote;
  // Both sides must pass the commands in the same player order, or their simulations would
  // diverge.
  if (localPlayer_ == 0)
    game_.AdvanceTick(local, remote, replaying);
  else
    game_.AdvanceTick(remote, local, replaying);
  sumAfter_[size_t(slot)] = game_.Checksum();
}

void TRollbackSession::Correct() {
  if (firstWrong_ < tick_) {
    const int64_t depth = tick_ - firstWrong_;
    ++stats_.Rollbacks;
    stats_.ReplayedTicks += depth;
    stats_.MaxDepth = std::max(stats_.MaxDepth, depth);
    game_.LoadState(Slot(firstWrong_));
    // With tick_ at 20 and firstWrong_ at 17, this replays 17, 18 and 19. Each replay also renews
    // the slot's state, used command and sum, and ticks still unconfirmed are guessed afresh from
    // the newest remote command.
    for (int64_t t = firstWrong_; t < tick_; ++t) Simulate(t, true);
  }
  // Cleared first, because RecordConfirmed does nothing while a correction is pending.
  firstWrong_ = INT64_MAX;
  RecordConfirmed();
}

void TRollbackSession::AddRemoteCommands(int64_t firstTick, std::span<const uint8_t> commands) {
  if (firstTick < 0 || firstTick > RemoteCount())
    throw ENetPacketError("commands from tick " + std::to_string(firstTick) + " when tick " +
                          std::to_string(RemoteCount()) + " is the next one missing");
  // Checked whole before anything changes, so a bad packet leaves no trace.
  const int64_t known = std::min<int64_t>(RemoteCount() - firstTick, int64_t(commands.size()));
  for (int64_t i = 0; i < known; ++i)
    if (remote_[size_t(firstTick + i)] != (commands[size_t(i)] & 0x1F))
      throw ENetPacketError("the other side changed its command of tick " +
                            std::to_string(firstTick + i));
  for (size_t i = size_t(known); i < commands.size(); ++i) {
    const int64_t t = firstTick + int64_t(i);
    if (options_.EndTick > 0 && t >= options_.EndTick) break;
    const uint8_t command = commands[i] & 0x1F;
    // Only ticks already simulated can have used a wrong guess; later ones will read the real
    // command directly.
    if (t < tick_ && usedRemote_[size_t(Slot(t))] != command) {
      ++stats_.Mispredictions;
      firstWrong_ = std::min(firstWrong_, t);
    }
    remote_.push_back(command);
  }
}

void TRollbackSession::RecordConfirmed() {
  // Only when no correction is pending are the sums of the confirmed ticks the final ones.
  if (firstWrong_ < tick_) return;
  const int64_t confirmed = ConfirmedTicks();
  for (; confirmedCount_ < confirmed; ++confirmedCount_)
    confirmed_[size_t(confirmedCount_ % kHistory)] = {confirmedCount_,
                                                      sumAfter_[size_t(Slot(confirmedCount_))]};
  // These ticks are all below confirmedCount_, so the call compares and never adds to the list
  // being walked.
  for (const TTickChecksum& c : pendingRemote_)
    if (c.Tick < confirmedCount_) AddRemoteChecksum(c.Tick, c.Sum);
  std::erase_if(pendingRemote_, [&](const TTickChecksum& c) { return c.Tick < confirmedCount_; });
}

void TRollbackSession::AddRemoteChecksum(int64_t tick, uint64_t sum) {
  if (tick < 0) return;
  if (tick < confirmedCount_) {
    const TTickChecksum& mine = confirmed_[size_t(tick % kHistory)];
    // The history wraps after 256 ticks: once tick 261 is recorded, tick 5 is gone and a late sum
    // for it is ignored.
    if (mine.Tick == tick) Compare(tick, sum, mine.Sum);
    return;
  }
  // When full, the sum that arrived first gives way, so the list stays within its reserved size.
  if (pendingRemote_.size() == kMaxPendingRemoteSums) pendingRemote_.erase(pendingRemote_.begin());
  pendingRemote_.push_back({tick, sum});
}

void TRollbackSession::Compare(int64_t tick, uint64_t remoteSum, uint64_t localSum) const {
  if (remoteSum != localSum)
    throw EDesyncError("the two sides' matches differ after tick " + std::to_string(tick) +
                       " (checksum here " + Hex(localSum) + ", there " + Hex(remoteSum) + ")");
}

std::optional<TTickChecksum> TRollbackSession::NewestConfirmedChecksum() const {
  if (confirmedCount_ == 0) return std::nullopt;
  return confirmed_[size_t((confirmedCount_ - 1) % kHistory)];
}

TSyncTest::TSyncTest(IRollbackGame& game, int k) : game_(game), k_(k) {
  if (k < 1 || k >= kStateSlots)
    throw ENetError("sync test depth " + std::to_string(k) + " (1 to " +
                    std::to_string(kStateSlots - 1) + " ticks)");
}

void TSyncTest::Tick(uint8_t player1, uint8_t player2) {
  const size_t slot = size_t(Slot(tick_));
  game_.SaveState(int(slot));
  game_.AdvanceTick(player1, player2, false);
  commands1_[slot] = player1;
  commands2_[slot] = player2;
  sums_[slot] = game_.Checksum();
  ++tick_;
  // Too few ticks to go back yet: with a depth of 3, the first check follows tick 2.
  if (tick_ < k_) return;
  game_.LoadState(Slot(tick_ - k_));
  for (int64_t t = tick_ - k_; t < tick_; ++t) {
    const size_t s = size_t(Slot(t));
    // Saved again as the session would: a save after a load must keep the same state.
    game_.SaveState(int(s));
    game_.AdvanceTick(commands1_[s], commands2_[s], true);
    const uint64_t sum = game_.Checksum();
    // Compared with the first run's sum, which replays never overwrite, and after each tick, so
    // the error names the earliest tick that differs in this replay.
    if (sum != sums_[s])
      throw EDesyncError("sync test: tick " + std::to_string(t) +
                         " differs when simulated again after a " + std::to_string(k_) +
                         "-tick rollback (checksum first " + Hex(sums_[s]) + ", then " + Hex(sum) +
                         ")");
  }
}

}  // namespace bb::net
