#pragma once
// Rollback: each side runs its own seats' commands at once and predicts the others' (the last
// one it had of each, repeated); when a real command turns out different, the state goes back to
// that tick and the ticks since are simulated again, all within the frame. Anything deterministic
// that can save, load, advance one tick and checksum itself can be played this way.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bb::net {

// Saved states kept by the game: enough for the deepest rollback and the sync test.
constexpr int kStateSlots = 16;
constexpr int kMaxInputDelay = 4;
constexpr int kMaxPrediction = 8;
// Seats of a match: one command each per tick.
constexpr int kMinSeats = 2;
constexpr int kMaxSeats = 4;

// What the session needs of the game. Commands are five-bit player commands.
class IRollbackGame {
 public:
  virtual ~IRollbackGame() = default;
  // Keeps the current state in slot (0 .. kSlots-1), replacing what was there.
  virtual void SaveState(int slot) = 0;
  // Makes the state the one last saved in slot.
  virtual void LoadState(int slot) = 0;
  // One tick with every seat's command, in seat order (kMinSeats .. kMaxSeats of them).
  // replaying: the tick ran before with other commands (its sounds and effects were shown then,
  // unless different now).
  virtual void AdvanceTick(std::span<const uint8_t> commands, bool replaying) = 0;
  // A checksum of the whole state: equal states, equal sums.
  virtual uint64_t Checksum() = 0;
  // The state reached ends a part of the match (a round) whose next part begins only on
  // confirmed ticks: no further tick is simulated until every tick so far is confirmed (a
  // correction may still undo the end), and then Confirmed is called before the next tick. So
  // every side begins the next part at the same tick, and no correction reaches back past it.
  virtual bool AwaitsConfirmation() { return false; }
  virtual void Confirmed() {}
};

struct TRollbackOptions {
  // Ticks between a local key and the tick it acts on (0 .. kMaxInputDelay).
  int InputDelay = 2;
  // Ticks the simulation may run ahead of the other side's commands (1 .. kMaxPrediction).
  int MaxPrediction = kMaxPrediction;
  // No tick from here on is simulated (0: the match runs until it is stopped).
  int64_t EndTick = 0;
};

struct TRollbackStats {
  int64_t StallFrames = 0;     // frames that could not advance: too far ahead of the other side
                               // or waiting at the end of a round for its confirmation
  int64_t Rollbacks = 0;       // corrections
  int64_t ReplayedTicks = 0;   // ticks simulated again
  int64_t MaxDepth = 0;        // the deepest correction, in ticks
  int64_t Mispredictions = 0;  // remote commands that differed from the prediction
};

struct TTickChecksum {
  int64_t Tick = 0;
  uint64_t Sum = 0;
};

class TRollbackSession {
 public:
  // seats: kMinSeats .. kMaxSeats; localSeats: the seats this side plays, in the order
  // AdvanceFrame takes their commands, at least one and not all (the rest are remote). Throws
  // ENetError for seats or options out of range.
  TRollbackSession(IRollbackGame& game, int seats, std::span<const int> localSeats,
                   const TRollbackOptions& options);
  // Two seats, this side playing localPlayer (0 or 1).
  TRollbackSession(IRollbackGame& game, int localPlayer, const TRollbackOptions& options);

  // The frame: corrects any misprediction, then (unless too far ahead, at the end, or waiting
  // for the confirmation the game awaits) takes this side's commands (one per local seat) for
  // tick Tick() + InputDelay and simulates tick Tick(). Returns whether a tick was simulated.
  // Throws EDesyncError when a checksum the other side sent differs, ENetError when the commands
  // are not one per local seat.
  bool AdvanceFrame(std::span<const uint8_t> localCommands);
  bool AdvanceFrame(uint8_t localCommand) { return AdvanceFrame(std::span(&localCommand, 1)); }
  // A remote seat's commands of ticks firstTick.. . Those already known must be the same, and
  // they must follow on (firstTick <= RemoteCount(seat)): else ENetPacketError and nothing
  // changes (also when seat is not a remote one).
  void AddRemoteCommands(int seat, int64_t firstTick, std::span<const uint8_t> commands);
  // Throws the ENetPacketError AddRemoteCommands would, changing nothing.
  void CheckRemoteCommands(int seat, int64_t firstTick, std::span<const uint8_t> commands) const;
  // The same for the first remote seat (the only one of a two-seat match).
  void AddRemoteCommands(int64_t firstTick, std::span<const uint8_t> commands) {
    AddRemoteCommands(remoteSeats_.front(), firstTick, commands);
  }
  // A remote seat whose side left: from tick `from` (the commands it had arrived for, which must
  // be all of them: from == RemoteCount(seat)) its command is none, and the seat no longer holds
  // back confirmation. Ticks from there that ran with another prediction are corrected in the
  // next AdvanceFrame. Throws ENetError for a seat that is not remote or a tick not its count.
  void RetireSeat(int seat, int64_t from);
  // Whether a seat's side left, and from which tick its command is none.
  bool Retired(int seat) const { return retiredFrom_[size_t(seat)] != INT64_MAX; }
  // A seat's command of a tick whose commands are known (a retired seat's past its end: none).
  uint8_t CommandAt(int seat, int64_t tick) const {
    const std::vector<uint8_t>& known = commands_[size_t(seat)];
    return tick < int64_t(known.size()) ? known[size_t(tick)] : 0;
  }

  // The other side's checksum after one of its confirmed ticks: compared now or once this side
  // confirms it (EDesyncError on a difference, here or in a later AdvanceFrame).
  void AddRemoteChecksum(int64_t tick, uint64_t sum);
  // The match ends after tick end - 1, found only in play (a result both sides reach at the same
  // confirmed tick): no tick from end on is simulated, and when the state already ran past it
  // (prediction), it goes back to the state after that tick. end must be confirmed and may only
  // bring the end closer. Throws ENetError otherwise.
  void EndAt(int64_t end);

  // The next tick to simulate.
  int64_t Tick() const { return tick_; }
  // Ticks simulated with every seat's real commands: their states are final once no correction
  // is pending.
  int64_t ConfirmedTicks() const;
  // A remote command that arrived differs from the one predicted: the next AdvanceFrame goes
  // back and simulates again.
  bool CorrectionPending() const { return firstWrong_ < tick_; }
  int64_t EndTick() const { return options_.EndTick; }
  int InputDelay() const { return options_.InputDelay; }
  int MaxPrediction() const { return options_.MaxPrediction; }
  bool AtEnd() const { return options_.EndTick > 0 && tick_ >= options_.EndTick; }
  // A seat's commands from tick 0: a local seat's as given (the first InputDelay are empty), a
  // remote one's as received. Together the match's replay.
  const std::vector<uint8_t>& SeatCommands(int seat) const { return commands_[size_t(seat)]; }
  // The first local and the first remote seat's (the only ones of a two-seat match).
  const std::vector<uint8_t>& LocalCommands() const { return SeatCommands(localSeats_.front()); }
  const std::vector<uint8_t>& RemoteCommands() const { return SeatCommands(remoteSeats_.front()); }
  // The ticks whose commands have arrived from every remote seat, and from one.
  int64_t RemoteCount() const;
  int64_t RemoteCount(int seat) const { return int64_t(commands_[size_t(seat)].size()); }
  int Seats() const { return seats_; }
  const std::vector<int>& LocalSeats() const { return localSeats_; }
  const std::vector<int>& RemoteSeats() const { return remoteSeats_; }
  bool IsLocal(int seat) const {
    return std::find(localSeats_.begin(), localSeats_.end(), seat) != localSeats_.end();
  }
  // The checksum after the newest confirmed tick, when there is one.
  std::optional<TTickChecksum> NewestConfirmedChecksum() const;
  const TRollbackStats& Stats() const { return stats_; }
  // The first local seat (this side's player in a two-seat match).
  int LocalPlayer() const { return localSeats_.front(); }

 private:
  void Simulate(int64_t tick, bool replaying);
  void Correct();
  void RecordConfirmed();
  void Compare(int64_t tick, uint64_t remoteSum, uint64_t localSum) const;

  IRollbackGame& game_;
  int seats_;
  std::vector<int> localSeats_, remoteSeats_;
  TRollbackOptions options_;
  int64_t tick_ = 0;
  std::array<std::vector<uint8_t>, kMaxSeats> commands_;
  // Per seat: the tick from which a retired seat's command is none (INT64_MAX: playing).
  std::array<int64_t, kMaxSeats> retiredFrom_{INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
  // Per slot (tick % kStateSlots): the commands the tick ran with, the sum after it.
  std::array<std::array<uint8_t, kMaxSeats>, kStateSlots> used_{};
  std::array<uint64_t, kStateSlots> sumAfter_{};
  int64_t firstWrong_ = INT64_MAX;
  // Checksums of confirmed ticks, kept to compare with the other side's (tick % kHistory).
  static constexpr int kHistory = 256;
  std::array<TTickChecksum, kHistory> confirmed_{};
  int64_t confirmedCount_ = 0;
  // The other side's sums for ticks this side has not confirmed yet.
  std::vector<TTickChecksum> pendingRemote_;
  TRollbackStats stats_;
};

// Every tick, rolls back K ticks and simulates them again, comparing each checksum with the
// first run's: any state the game forgets to save, or any hidden input, shows at once.
class TSyncTest {
 public:
  // k: 1 .. kStateSlots - 1. Throws ENetError otherwise.
  TSyncTest(IRollbackGame& game, int k);
  // Simulates the next tick with one command per seat (kMinSeats .. kMaxSeats, the same number
  // every tick), then rolls back and checks. Throws EDesyncError naming the tick, ENetError for
  // a wrong number of commands.
  void Tick(std::span<const uint8_t> commands);
  int64_t Ticks() const { return tick_; }

 private:
  IRollbackGame& game_;
  int k_;
  int64_t tick_ = 0;
  size_t seats_ = 0;
  std::array<std::array<uint8_t, kMaxSeats>, kStateSlots> commands_{};
  std::array<uint64_t, kStateSlots> sums_{};
};

}  // namespace bb::net
