// Rollback over two to four seats: a side plays some seats and the others' commands arrive late,
// each remote seat at its own lag; corrected, the match ends where a match without any network
// ends. And what a session of several seats refuses.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "net/net_errors.h"
#include "net/rollback.h"
#include "tests/net/toy_game.h"

namespace bb::net {
namespace {

using test::PlayOffline;
using test::ScriptedCommand;
using test::TToyGame;

constexpr uint64_t kToySeed = 11;
constexpr int64_t kTicks = 240;

uint64_t SeatSeed(int seat) { return 20 + uint64_t(seat); }

// A lag of 6 means that before the frame for tick 10 the seat's commands for ticks 0 to 3 are here
// and the rest are predicted. The zeros given for local seats are never read.
struct TLateSeatsCase {
  const char* name;
  int seats;
  std::vector<int> local;
  // Per seat, how many ticks behind this side its commands arrive (remote seats only).
  std::array<int, kMaxSeats> lag;
  int inputDelay;
};

class RollbackSeatsTest : public ::testing::TestWithParam<TLateSeatsCase> {};

// The match is run twice, once through the session with late commands and once offline from the
// commands the session says it played. Equal states and checksums mean the corrections left no
// trace of a wrong prediction.
TEST_P(RollbackSeatsTest, LateCommandsOfEveryRemoteSeatEndAsTheOfflineMatch) {
  const TLateSeatsCase& c = GetParam();
  TToyGame game(kToySeed);
  TRollbackOptions options;
  options.InputDelay = c.inputDelay;
  options.EndTick = kTicks;
  TRollbackSession session(game, c.seats, c.local, options);
  std::array<std::vector<uint8_t>, kMaxSeats> script;
  for (int seat = 0; seat < c.seats; ++seat)
    for (int64_t t = 0; t < kTicks; ++t)
      script[size_t(seat)].push_back(ScriptedCommand(SeatSeed(seat), t));
  // Each remote seat's commands up to (not including) tick until, from where it stands.
  auto deliver = [&](int seat, int64_t until) {
    const int64_t from = session.RemoteCount(seat);
    // Nothing new is due, as in the first frames, where the lag holds until at 0. With until below
    // from, the unsigned length of the subspan would wrap to a huge value.
    if (until <= from) return;
    session.AddRemoteCommands(
        seat, from, std::span(script[size_t(seat)]).subspan(size_t(from), size_t(until - from)));
  };
  std::vector<uint8_t> local(c.local.size());
  // The cap of 960 frames turns a session that stops making progress into a failed assertion below
  // instead of an endless loop.
  for (int frame = 0; frame < 4 * kTicks && !session.AtEnd(); ++frame) {
    for (int seat = 0; seat < c.seats; ++seat)
      if (!session.IsLocal(seat))
        deliver(seat, std::max<int64_t>(0, session.Tick() - c.lag[size_t(seat)]));
    // A command given now is for the tick inputDelay ahead: at tick 10 with a delay of 2 it is
    // tick 12's. They go in the order of c.local, so with {3, 1, 2} the first is seat 3's.
    for (size_t i = 0; i < c.local.size(); ++i)
      local[i] = ScriptedCommand(SeatSeed(c.local[i]), session.Tick() + c.inputDelay);
    session.AdvanceFrame(local);
  }
  ASSERT_TRUE(session.AtEnd());
  // The last commands arrive; the next frame corrects what was predicted of them.
  for (int seat = 0; seat < c.seats; ++seat)
    if (!session.IsLocal(seat)) deliver(seat, kTicks);
  // At the end tick this frame corrects what was played but adds no tick, as the list sizes
  // checked below show.
  session.AdvanceFrame(local);
  EXPECT_FALSE(session.CorrectionPending());
  EXPECT_EQ(session.ConfirmedTicks(), kTicks);

  // The lists come from the session because a local seat's first inputDelay commands are empty,
  // not the script's. That is also why the comparison with the script covers remote seats alone.
  std::vector<std::vector<uint8_t>> played;
  for (int seat = 0; seat < c.seats; ++seat) {
    played.push_back(session.SeatCommands(seat));
    ASSERT_EQ(played.back().size(), size_t(kTicks)) << "seat " << seat;
    if (!session.IsLocal(seat)) {
      EXPECT_EQ(played.back(), script[size_t(seat)]) << "seat " << seat;
    }
  }
  EXPECT_EQ(game.State(), PlayOffline(kToySeed, played));
  // PlayOffline returns a state without its checksum, so the match is played again here to get
  // one.
  TToyGame offline(kToySeed);
  for (int64_t t = 0; t < kTicks; ++t) {
    std::array<uint8_t, kMaxSeats> tick{};
    for (int seat = 0; seat < c.seats; ++seat) tick[size_t(seat)] = played[size_t(seat)][size_t(t)];
    offline.AdvanceTick(std::span(tick.data(), size_t(c.seats)), false);
  }
  EXPECT_EQ(game.Sum(), offline.Sum());
  // At least one prediction must have failed, or the comparison would prove nothing about
  // corrections. The largest lag is 7, short of the prediction limit, so no frame may stall.
  EXPECT_GT(session.Stats().Rollbacks, 0);
  EXPECT_EQ(session.Stats().StallFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Seats, RollbackSeatsTest,
    ::testing::Values(TLateSeatsCase{"TwoSeatsHostingOne", 2, {0}, {0, 3, 0, 0}, 2},
                      TLateSeatsCase{"TwoSeatsJoiningOne", 2, {1}, {5, 0, 0, 0}, 0},
                      TLateSeatsCase{"ThreeSeatsTwoLags", 3, {0}, {0, 2, 6, 0}, 2},
                      TLateSeatsCase{"ThreeSeatsPlayingTheLast", 3, {2}, {5, 1, 0, 0}, 1},
                      TLateSeatsCase{"FourSeatsTwoHere", 4, {0, 2}, {0, 4, 0, 7}, 2},
                      TLateSeatsCase{"FourSeatsOneHere", 4, {3}, {1, 3, 6, 0}, 3},
                      TLateSeatsCase{"FourSeatsThreeHere", 4, {3, 1, 2}, {5, 0, 0, 0}, 2}),
    [](const ::testing::TestParamInfo<TLateSeatsCase>& param) { return param.param.name; });

struct TBadSeatsCase {
  const char* name;
  int seats;
  std::vector<int> local;
};

TEST(RollbackSeats, RefusesSeatsOutOfRange) {
  // Valid are 2 to 4 seats, with distinct local seats from 0 to seats - 1 and at least one seat
  // left to the other side.
  const TBadSeatsCase cases[] = {
      {"one seat", 1, {0}},
      {"five seats", 5, {0}},
      {"a local seat past the last", 3, {3}},
      {"a negative local seat", 3, {-1}},
      {"a local seat twice", 4, {1, 1}},
      {"no local seat", 3, {}},
      {"every seat local", 3, {0, 1, 2}},
  };
  TToyGame game;
  for (const TBadSeatsCase& c : cases)
    EXPECT_THROW(TRollbackSession(game, c.seats, c.local, {}), ENetError) << c.name;
}

TEST(RollbackSeats, RefusesCommandsForALocalSeatOrTheWrongNumberOfLocalCommands) {
  TToyGame game;
  const std::vector<int> local = {0, 2};
  TRollbackSession session(game, 4, local, {});
  const std::vector<uint8_t> one = {1};
  EXPECT_THROW(session.AddRemoteCommands(2, 0, one), ENetPacketError);
  EXPECT_THROW(session.AddRemoteCommands(4, 0, one), ENetPacketError);
  EXPECT_THROW(session.AdvanceFrame(uint8_t(1)), ENetError);
  EXPECT_EQ(session.Tick(), 0);
  // Seat 3 still missing: the confirmed ticks wait for the slowest remote seat.
  session.AddRemoteCommands(1, 0, std::vector<uint8_t>(3, 1));
  const std::vector<uint8_t> mine = {1, 2};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.AdvanceFrame(mine));
  // Seat 1 has sent 3 commands and seat 3 none, so the count without a seat is the lowest, 0; two
  // from seat 3 then raise it to 2.
  EXPECT_EQ(session.RemoteCount(), 0);
  EXPECT_EQ(session.ConfirmedTicks(), 0);
  session.AddRemoteCommands(3, 0, std::vector<uint8_t>(2, 1));
  EXPECT_EQ(session.RemoteCount(), 2);
  EXPECT_EQ(session.ConfirmedTicks(), 2);
}

TEST(RollbackSeats, SyncTestPlaysThreeAndFourSeatsAndRefusesAChangeOfSeats) {
  for (int seats : {3, 4}) {
    TToyGame game;
    TSyncTest test(game, 5);
    auto played = std::vector<std::vector<uint8_t>>(size_t(seats));
    for (int64_t t = 0; t < 150; ++t) {
      std::array<uint8_t, kMaxSeats> tick{};
      for (int seat = 0; seat < seats; ++seat) {
        tick[size_t(seat)] = ScriptedCommand(SeatSeed(seat), t);
        played[size_t(seat)].push_back(tick[size_t(seat)]);
      }
      ASSERT_NO_THROW(test.Tick(std::span(tick.data(), size_t(seats)))) << seats << " seats";
    }
    EXPECT_EQ(game.State(), PlayOffline(7, played)) << seats << " seats";
    const std::array<uint8_t, kMaxSeats + 1> tooMany{};
    EXPECT_THROW(test.Tick(tooMany), ENetError);
    // Two is a valid number of seats, but not the number this sync test has been playing with.
    EXPECT_THROW(test.Tick(std::span(tooMany.data(), 2)), ENetError);
  }
  TToyGame forgetful;
  forgetful.ForgetfulCounter = true;
  TSyncTest test(forgetful, 3);
  // With idle commands nobody moves or marks a cell, so Score can change through the hidden
  // counter alone. Loading a state does not wind that counter back, so a replayed tick can differ
  // from its first run.
  const std::array<uint8_t, 4> idle{};
  auto play = [&] {
    for (int t = 0; t < 50; ++t) test.Tick(idle);
  };
  EXPECT_THROW(play(), EDesyncError);
}

}  // namespace
}  // namespace bb::net
