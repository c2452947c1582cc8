// A match whose rounds end where the game says: the end of a round waits for every tick up to it
// to be confirmed before the next tick runs, a predicted end that a late command undoes lets play
// go on, and the next round begins at the same tick however late the commands came.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "net/rollback.h"
#include "tests/net/toy_game.h"

namespace bb::net {
namespace {

// The toy game with rounds: a round ends after two ticks in a row in which seat 1 bombs (16).
class TRoundToy : public IRollbackGame {
 public:
  void SaveState(int slot) override {
    toy_.SaveState(slot);
    saved_[size_t(slot)] = run_;
  }
  void LoadState(int slot) override {
    toy_.LoadState(slot);
    run_ = saved_[size_t(slot)];
  }
  void AdvanceTick(std::span<const uint8_t> commands, bool replaying) override {
    run_ = commands[1] == 16 ? run_ + 1 : 0;
    toy_.AdvanceTick(commands, replaying);
  }
  uint64_t Checksum() override { return toy_.Checksum() ^ uint64_t(run_); }
  bool AwaitsConfirmation() override { return run_ >= 2; }
  void Confirmed() override {
    run_ = 0;
    begun_.push_back(toy_.State().Tick);
  }

  // The ticks (of the toy's count) at which a next round began.
  std::vector<int64_t> begun_;

 private:
  test::TToyGame toy_;
  int run_ = 0;
  std::array<int, kStateSlots> saved_{};
};

TEST(RollbackRounds, ARoundsEndWaitsForItsConfirmationAndALateCommandMayUndoIt) {
  TRoundToy game;
  TRollbackOptions options;
  options.InputDelay = 0;
  TRollbackSession session(game, 0, options);
  // Seat 1 bombs at tick 3 alone, then at ticks 9 and 10: the round ends after tick 10.
  std::vector<uint8_t> remote(20, 0);
  remote[3] = remote[9] = remote[10] = 16;
  session.AddRemoteCommands(0, std::span(remote.data(), 4));
  // Ticks 0..4 run, tick 4 on the guess that seat 1 bombs again: a predicted end, so nothing
  // more runs until it is confirmed.
  for (int frame = 0; frame < 8; ++frame) session.AdvanceFrame(0);
  EXPECT_EQ(session.Tick(), 5);
  EXPECT_EQ(session.Stats().StallFrames, 3);
  EXPECT_TRUE(game.begun_.empty());
  // Seat 1 did not bomb at tick 4: the end is undone and play goes on.
  session.AddRemoteCommands(4, std::span(remote.data() + 4, 1));
  for (int frame = 0; frame < 6; ++frame) session.AdvanceFrame(0);
  EXPECT_EQ(session.Tick(), 11);
  EXPECT_TRUE(game.begun_.empty());
  // The real end after tick 10 waits for tick 10's commands, then the next round begins
  // before tick 11 runs.
  session.AddRemoteCommands(5, std::span(remote.data() + 5, 5));
  session.AdvanceFrame(0);
  EXPECT_EQ(session.Tick(), 11);
  EXPECT_TRUE(game.begun_.empty());
  session.AddRemoteCommands(10, std::span(remote.data() + 10, 1));
  session.AdvanceFrame(0);
  EXPECT_EQ(game.begun_, std::vector<int64_t>{11});
  EXPECT_EQ(session.Tick(), 12);
}

}  // namespace
}  // namespace bb::net
