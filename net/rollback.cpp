/*
 * Runs a match ahead of the other sides' commands by guessing them, and replays from a saved state
 * when a guess proves wrong. Arriving commands or a retiring seat only mark the earliest wrong
 * tick; the game itself is corrected at the start of the next frame or when an end is set. Ticks
 * whose commands are all known then get their checksums recorded and compared with those of the
 * other sides, and a difference throws. Saved states, commands used and checksums share one ring
 * of slots indexed by tick. A separate test replays the last ticks after each new one to show that
 * the game repeats itself exactly.
 */
#include "net/rollback.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/net_errors.h"

namespace bb::net {
namespace {

// Ticks kStateSlots apart share a slot, so a newer tick overwrites the older one. The tick must
// not be negative, or the index would be too.
int Slot(int64_t tick) { return int(tick % kStateSlots); }

std::string Hex(uint64_t sum) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
  return text;
}

// Bounds the checksums kept for ticks not yet confirmed here.
constexpr size_t kMaxPendingRemoteSums = 32;

}  // namespace

TRollbackSession::TRollbackSession(IRollbackGame& game, int seats, std::span<const int> localSeats,
                                   const TRollbackOptions& options)
    : game_(game),
      seats_(seats),
      localSeats_(localSeats.begin(), localSeats.end()),
      options_(options) {
  if (seats < kMinSeats || seats > kMaxSeats)
    throw ENetError(std::to_string(seats) + " seats (" + std::to_string(kMinSeats) + " to " +
                    std::to_string(kMaxSeats) + ")");
  for (size_t i = 0; i < localSeats_.size(); ++i) {
    const int seat = localSeats_[i];
    if (seat < 0 || seat >= seats)
      throw ENetError("the local seat " + std::to_string(seat) + " is not one of the " +
                      std::to_string(seats));
    if (std::find(localSeats_.begin(), localSeats_.begin() + std::ptrdiff_t(i), seat) !=
        localSeats_.begin() + std::ptrdiff_t(i))
      throw ENetError("the local seat " + std::to_string(seat) + " is given twice");
  }
  // Every seat not played here counts as remote, so its commands have to arrive through
  // AddRemoteCommands or the seat has to be retired.
  for (int seat = 0; seat < seats; ++seat)
    if (!IsLocal(seat)) remoteSeats_.push_back(seat);
  if (localSeats_.empty() || remoteSeats_.empty())
    throw ENetError("this side must play at least one seat and leave at least one to the others");
  if (options.InputDelay < 0 || options.InputDelay > kMaxInputDelay)
    throw ENetError("input delay " + std::to_string(options.InputDelay) + " (0 to " +
                    std::to_string(kMaxInputDelay) + " ticks)");
  if (options.MaxPrediction < 1 || options.MaxPrediction > kMaxPrediction)
    throw ENetError("prediction window " + std::to_string(options.MaxPrediction) + " (1 to " +
                    std::to_string(kMaxPrediction) + " ticks)");
  if (options.EndTick < 0) throw ENetError("negative end tick");
  // With an input delay the first ticks come before any command can take effect, so local seats
  // start with that many zeros. The end caps them: delay 3 with end tick 2 gives two zeros.
  int64_t delayed = options.InputDelay;
  if (options.EndTick > 0) delayed = std::min(delayed, options.EndTick);
  // A whole match of commands (an hour at 16 ms is 225000 ticks) without reallocating in play.
  for (int seat = 0; seat < seats; ++seat) commands_[size_t(seat)].reserve(1 << 16);
  for (int seat : localSeats_) commands_[size_t(seat)].assign(size_t(delayed), 0);
  pendingRemote_.reserve(kMaxPendingRemoteSums);
}

namespace {

// Checks the player before the delegated constructor runs. The returned array lives until that
// constructor has finished, and it copies the seats.
std::array<int, 1> CheckedTwoSeatLocal(int localPlayer) {
  if (localPlayer != 0 && localPlayer != 1) throw ENetError("the local player must be 0 or 1");
  return {localPlayer};
}

}  // namespace

TRollbackSession::TRollbackSession(IRollbackGame& game, int localPlayer,
                                   const TRollbackOptions& options)
    : TRollbackSession(game, 2, CheckedTwoSeatLocal(localPlayer), options) {}

// The slowest remote seat still playing sets the count. With all of them retired it is INT64_MAX,
// so every simulated tick counts as confirmed and the prediction limit no longer stalls.
int64_t TRollbackSession::RemoteCount() const {
  int64_t count = INT64_MAX;
  for (int seat : remoteSeats_)
    if (!Retired(seat)) count = std::min(count, RemoteCount(seat));
  return count;
}

void TRollbackSession::RetireSeat(int seat, int64_t from) {
  if (std::find(remoteSeats_.begin(), remoteSeats_.end(), seat) == remoteSeats_.end())
    throw ENetError("seat " + std::to_string(seat) + " is not a remote one");
  // The seat may only stop exactly where its known commands end. This is checked before the repeat
  // test, so a second call with another tick throws too.
  if (from != RemoteCount(seat))
    throw ENetError("seat " + std::to_string(seat) + " cannot stand still from tick " +
                    std::to_string(from) + " with " + std::to_string(RemoteCount(seat)) +
                    " commands");
  if (Retired(seat)) return;
  retiredFrom_[size_t(seat)] = from;
  // Ticks already run on a guess from there: the seat stood still in them.
  for (int64_t t = from; t < tick_; ++t) {
    // A guess of 0 equals standing still and needs no replay. If commands end at tick 10, tick_ is
    // 13 and the guess was 4, tick 10 is marked, and the replay covers the ticks after it.
    if (used_[size_t(Slot(t))][size_t(seat)] == 0) continue;
    ++stats_.Mispredictions;
    firstWrong_ = std::min(firstWrong_, t);
    break;
  }
}

int64_t TRollbackSession::ConfirmedTicks() const { return std::min(RemoteCount(), tick_); }

bool TRollbackSession::AdvanceFrame(std::span<const uint8_t> localCommands) {
  if (localCommands.size() != localSeats_.size())
    throw ENetError(std::to_string(localCommands.size()) + " commands for " +
                    std::to_string(localSeats_.size()) + " local seats");
  // The new tick must build on corrected state. It runs before the end test, so late commands
  // still correct the last ticks when no new tick will follow.
  Correct();
  if (AtEnd()) return false;
  if (game_.AwaitsConfirmation()) {
    // The game asked for certainty, so no guessed tick may remain. Confirmed is called only after
    // the correction above, when the state rests on real commands alone.
    if (ConfirmedTicks() < tick_) {
      ++stats_.StallFrames;
      return false;
    }
    game_.Confirmed();
  }
  // With a window of 8 and 10 remote commands, ticks 10 to 17 run on guesses and tick 18 waits. A
  // stalled frame returns before its local commands are stored, so they are dropped.
  if (tick_ - RemoteCount() >= options_.MaxPrediction) {
    ++stats_.StallFrames;
    return false;
  }
  // Each frame stores at most one command per local seat, for tick_ + InputDelay: at tick 0 with
  // delay 2 it belongs to tick 2. Near the end nothing is added. Storing comes before Simulate
  // because with delay 0 this very tick needs it.
  int64_t wanted = tick_ + options_.InputDelay + 1;
  if (options_.EndTick > 0) wanted = std::min(wanted, options_.EndTick);
  for (size_t i = 0; i < localSeats_.size(); ++i) {
    std::vector<uint8_t>& mine = commands_[size_t(localSeats_[i])];
    if (int64_t(mine.size()) < wanted) mine.push_back(localCommands[i] & 0x1F);
  }
  Simulate(tick_, false);
  ++tick_;
  RecordConfirmed();
  return true;
}

void TRollbackSession::EndAt(int64_t end) {
  if (end < 1 || end > ConfirmedTicks() || (options_.EndTick > 0 && end > options_.EndTick))
    throw ENetError("the match cannot end after tick " + std::to_string(end - 1) + " (" +
                    std::to_string(ConfirmedTicks()) + " confirmed)");
  // Saved states may still rest on wrong guesses, even for confirmed ticks, so they are replayed
  // before one is taken as final.
  Correct();
  options_.EndTick = end;
  // A predicted tick past the end is taken back: the state saved before it is the final one.
  if (tick_ > end) {
    game_.LoadState(Slot(end));
    tick_ = end;
  }
}

// Saves the state before the tick, so loading a slot returns to the moment just before it ran. A
// replay refreshes state, commands used and checksum alike, and later commands are compared with
// the newest guess.
void TRollbackSession::Simulate(int64_t tick, bool replaying) {
  const int slot = Slot(tick);
  game_.SaveState(slot);
  std::array<uint8_t, kMaxSeats>& used = used_[size_t(slot)];
  for (int seat = 0; seat < seats_; ++seat) {
    const std::vector<uint8_t>& known = commands_[size_t(seat)];
    // Prediction: a remote seat keeps doing what it was last seen doing.
    used[size_t(seat)] = tick < int64_t(known.size())     ? known[size_t(tick)]
                         : known.empty() || Retired(seat) ? 0
                                                          : known.back();
  }
  game_.AdvanceTick(std::span(used.data(), size_t(seats_)), replaying);
  sumAfter_[size_t(slot)] = game_.Checksum();
}

// If tick 7 was wrong and tick_ is 10, the state before 7 is loaded and 7, 8 and 9 run again, a
// depth of 3. Ticks whose commands are still missing get a fresh guess from the newest one known.
void TRollbackSession::Correct() {
  if (firstWrong_ < tick_) {
    const int64_t depth = tick_ - firstWrong_;
    ++stats_.Rollbacks;
    stats_.ReplayedTicks += depth;
    stats_.MaxDepth = std::max(stats_.MaxDepth, depth);
    game_.LoadState(Slot(firstWrong_));
    for (int64_t t = firstWrong_; t < tick_; ++t) Simulate(t, true);
  }
  // Cleared before RecordConfirmed, which does nothing while a correction is pending.
  firstWrong_ = INT64_MAX;
  RecordConfirmed();
}

void TRollbackSession::CheckRemoteCommands(int seat, int64_t firstTick,
                                           std::span<const uint8_t> commands) const {
  if (std::find(remoteSeats_.begin(), remoteSeats_.end(), seat) == remoteSeats_.end())
    throw ENetPacketError("commands for seat " + std::to_string(seat) +
                          ", which is not the other side's");
  if (Retired(seat))
    throw ENetPacketError("commands for seat " + std::to_string(seat) + ", whose side left");
  const std::vector<uint8_t>& remote = commands_[size_t(seat)];
  const int64_t count = int64_t(remote.size());
  // Starting at the next missing tick is fine and starting earlier is a repeat, but a later start
  // would leave a gap in the list, whose index is the tick.
  if (firstTick < 0 || firstTick > count)
    throw ENetPacketError("commands from tick " + std::to_string(firstTick) + " when tick " +
                          std::to_string(count) + " is the next one missing");
  const int64_t known = std::min<int64_t>(count - firstTick, int64_t(commands.size()));
  for (int64_t i = 0; i < known; ++i)
    if (remote[size_t(firstTick + i)] != (commands[size_t(i)] & 0x1F))
      throw ENetPacketError("the other side changed its command of tick " +
                            std::to_string(firstTick + i));
}

void TRollbackSession::AddRemoteCommands(int seat, int64_t firstTick,
                                         std::span<const uint8_t> commands) {
  // Checked whole before anything changes, so a bad packet leaves no trace.
  CheckRemoteCommands(seat, firstTick, commands);
  std::vector<uint8_t>& remote = commands_[size_t(seat)];
  // Skips what is already held: with 10 commands stored, a packet of 4 from tick 8 brings only
  // ticks 10 and 11.
  const int64_t known =
      std::min<int64_t>(int64_t(remote.size()) - firstTick, int64_t(commands.size()));
  for (size_t i = size_t(known); i < commands.size(); ++i) {
    const int64_t t = firstTick + int64_t(i);
    if (options_.EndTick > 0 && t >= options_.EndTick) break;
    const uint8_t command = commands[i] & 0x1F;
    // Only ticks already run can have been guessed wrong. The test is against the command actually
    // used, so a correct guess costs no replay.
    if (t < tick_ && used_[size_t(Slot(t))][size_t(seat)] != command) {
      ++stats_.Mispredictions;
      firstWrong_ = std::min(firstWrong_, t);
    }
    remote.push_back(command);
  }
}

void TRollbackSession::RecordConfirmed() {
  // Only when no correction is pending are the sums of the confirmed ticks the final ones.
  if (firstWrong_ < tick_) return;
  const int64_t confirmed = ConfirmedTicks();
  // Copies checksums out of the slots before later ticks overwrite them. The tick is stored beside
  // the sum to tell entries of this ring apart once it wraps.
  for (; confirmedCount_ < confirmed; ++confirmedCount_)
    confirmed_[size_t(confirmedCount_ % kHistory)] = {confirmedCount_,
                                                      sumAfter_[size_t(Slot(confirmedCount_))]};
  // These ticks are all confirmed, so the call only compares and never appends to the list being
  // walked.
  for (const TTickChecksum& c : pendingRemote_)
    if (c.Tick < confirmedCount_) AddRemoteChecksum(c.Tick, c.Sum);
  std::erase_if(pendingRemote_, [&](const TTickChecksum& c) { return c.Tick < confirmedCount_; });
}

void TRollbackSession::AddRemoteChecksum(int64_t tick, uint64_t sum) {
  if (tick < 0) return;
  if (tick < confirmedCount_) {
    const TTickChecksum& mine = confirmed_[size_t(tick % kHistory)];
    // A tick that has already left the history holds another tick's entry, and its checksum is
    // ignored without comparison.
    if (mine.Tick == tick) Compare(tick, sum, mine.Sum);
    return;
  }
  // When full, the entry that arrived first makes room.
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

// A depth below kStateSlots gives each replayed tick a slot of its own.
TSyncTest::TSyncTest(IRollbackGame& game, int k) : game_(game), k_(k) {
  if (k < 1 || k >= kStateSlots)
    throw ENetError("sync test depth " + std::to_string(k) + " (1 to " +
                    std::to_string(kStateSlots - 1) + " ticks)");
}

void TSyncTest::Tick(std::span<const uint8_t> commands) {
  if (commands.size() < size_t(kMinSeats) || commands.size() > size_t(kMaxSeats) ||
      (seats_ != 0 && commands.size() != seats_))
    throw ENetError("sync test: " + std::to_string(commands.size()) + " commands for a tick" +
                    (seats_ != 0 ? " of " + std::to_string(seats_) + " seats" : std::string()));
  seats_ = commands.size();
  const size_t slot = size_t(Slot(tick_));
  game_.SaveState(int(slot));
  game_.AdvanceTick(commands, false);
  std::copy(commands.begin(), commands.end(), commands_[slot].begin());
  sums_[slot] = game_.Checksum();
  ++tick_;
  if (tick_ < k_) return;
  // The replay ends at the same tick it started from, so the next call carries on from the
  // replayed state. With k 3, tick 5 is replayed after ticks 5, 6 and 7.
  game_.LoadState(Slot(tick_ - k_));
  for (int64_t t = tick_ - k_; t < tick_; ++t) {
    const size_t s = size_t(Slot(t));
    // Saved again as the session would: a save after a load must keep the same state.
    game_.SaveState(int(s));
    game_.AdvanceTick(std::span(commands_[s].data(), seats_), true);
    const uint64_t sum = game_.Checksum();
    // The sum of the first run is never overwritten, so every replay is measured against it.
    if (sum != sums_[s])
      throw EDesyncError("sync test: tick " + std::to_string(t) +
                         " differs when simulated again after a " + std::to_string(k_) +
                         "-tick rollback (checksum first " + Hex(sums_[s]) + ", then " + Hex(sum) +
                         ")");
  }
}

}  // namespace bb::net
