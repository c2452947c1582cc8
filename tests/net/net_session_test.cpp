// The networked session against a peer that misbehaves: broken, stale, repeated and lying
// packets are dropped and change nothing; silence, leaving and a differing state end the match
// with a message on both sides.
#include "net/net_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/memory_link.h"
#include "net/messages.h"
#include "net/net_errors.h"
#include "tests/net/network_conditions.h"
#include "tests/net/toy_game.h"

namespace bb::net {
namespace {

using test::TToyGame;

// A session on side 0 of a memory link; the test speaks for side 1 with raw packets.
struct TSessionWithRawPeer {
  // Members are destroyed from the last to the first, so the session goes before the game and the
  // links it was given. The warning callback keeps a pointer to this struct, which therefore must
  // not be copied or moved once built.
  std::unique_ptr<TMemoryLink> link, raw;
  TToyGame game;
  std::vector<std::string> warnings;
  std::unique_ptr<TNetSession> session;
  uint32_t now = 0;

  explicit TSessionWithRawPeer(int64_t endTick = 0) {
    auto links = MakeMemoryLinks();
    link = std::move(links.first);
    raw = std::move(links.second);
    TRollbackOptions options;
    options.EndTick = endTick;
    session = std::make_unique<TNetSession>(
        *link, game, 0, options, [this](const std::string& w) { warnings.push_back(w); });
  }
  // The clock does not advance here, so a packet is taken at the time of the last frame. Service
  // runs inside, and what it throws comes straight out of Deliver, as the test of a peer that
  // leaves expects.
  void Deliver(const std::vector<uint8_t>& bytes) {
    raw->Pump(now);
    raw->Send(bytes, false);
    raw->Pump(now);
    session->Service(now);
  }
  void Deliver(const TInputMessage& m) { Deliver(EncodeMessage(m)); }
  // Service comes before Frame, so what has arrived is taken before this side goes on. This side
  // gives command 3 in each frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += kTickMs;
      session->Service(now);
      session->Frame(now, 3);
    }
  }
};

// The commands are for ticks first, first + 1 and so on: twenty of them from tick 3 reach tick 22.
// Ack and Seats keep their defaults unless a test sets them.
TInputMessage Input(uint32_t sequence, uint32_t first, std::vector<uint8_t> commands,
                    uint32_t tick) {
  TInputMessage m;
  m.Sequence = sequence;
  m.FirstTick = first;
  m.Commands = std::move(commands);
  m.SenderTick = tick;
  return m;
}

// The first good packet, sequence 5, brings ticks 0 to 2 and leaves tick 3 as the next one
// missing. The cases then share this one session, so a case that changed its state would upset
// those after it.
TEST(NetSession, DropsWhatDoesNotFitAndKeepsPlaying) {
  TSessionWithRawPeer s;
  s.Frames(4);
  s.Deliver(Input(5, 0, {1, 1, 1}, 1));
  // A packet is dropped whole: "rewrites a tick" also carries a command for the missing tick 3,
  // which must not be kept. Ack names the next tick wanted, so 99 acknowledges tick 98. Three of
  // the packets carry sequence 10, and each is expected to draw its own warning, not to pass as
  // stale.
  const struct {
    const char* Why;
    std::vector<uint8_t> Bytes;
    const char* Warning;  // "" when dropped quietly as stale
  } cases[] = {
      {"garbage", {0xEE, 1, 2, 3}, "unknown message type"},
      {"truncated", {0x10, 1, 2}, "packet ends inside"},
      {"repeated", EncodeMessage(Input(5, 0, {1, 1, 1}, 1)), ""},
      {"older", EncodeMessage(Input(4, 0, {1, 1}, 1)), ""},
      {"rewrites a tick", EncodeMessage(Input(6, 0, {1, 2, 1, 1}, 2)),
       "changed its command of tick 1"},
      {"skips ticks", EncodeMessage(Input(7, 4, {1}, 3)), "when tick 3 is the next one missing"},
      {"acknowledges the future",
       [] {
         TInputMessage m = Input(8, 3, {1}, 2);
         m.Ack = 99;
         return EncodeMessage(m);
       }(),
       "acknowledges tick 98"},
      {"too far ahead of its tick", EncodeMessage(Input(9, 3, std::vector<uint8_t>(20, 1), 2)),
       "commands for tick 22 at tick 2"},
      {"tick goes back", EncodeMessage(Input(10, 3, {1}, 0)), "its tick went back"},
      {"handshake message", EncodeMessage(TStartMessage{}), "a start message during play"},
      {"names this side's seat",
       [] {
         TInputMessage m = Input(10, 3, {1}, 3);
         m.Seats = 0b01;
         return EncodeMessage(m);
       }(),
       "seat 0, which is not the other side's"},
      {"names a seat the match lacks",
       [] {
         TInputMessage m = Input(10, 3, {1, 1}, 3);
         m.Seats = 0b110;
         return EncodeMessage(m);
       }(),
       "seat 2, which is not the other side's"},
  };
  // Ten of the cases draw a warning, and the session stops warning after kMaxDropWarnings. Cases
  // added beyond that limit would fail the size check below although their packets were dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    const size_t warned = s.warnings.size();
    const auto stale = s.session->Stats().PacketsStale;
    s.Deliver(c.Bytes);
    if (*c.Warning == 0) {
      EXPECT_EQ(s.session->Stats().PacketsStale, stale + 1);
      EXPECT_EQ(s.warnings.size(), warned);
    } else {
      ASSERT_EQ(s.warnings.size(), warned + 1);
      EXPECT_NE(s.warnings.back().find(c.Warning), std::string::npos) << s.warnings.back();
    }
    EXPECT_EQ(s.session->Rollback().RemoteCommands(), (std::vector<uint8_t>{1, 1, 1}));
  }
  // The peer's next good packet is taken as usual.
  s.Deliver(Input(11, 3, {2}, 3));
  // Tick 3 was still the next one missing after all the drops, so this packet fits and makes four
  // commands.
  EXPECT_EQ(s.session->Rollback().RemoteCount(), 4);
  // Naming its seat, the peer is read the same.
  TInputMessage named = Input(12, 4, {4}, 4);
  // Bit 1 is seat 1, the other side's only seat in this match of two.
  named.Seats = 0b10;
  s.Deliver(named);
  EXPECT_EQ(s.session->Rollback().RemoteCommands(), (std::vector<uint8_t>{1, 1, 1, 2, 4}));
}

TEST(NetSession, SilenceEndsTheMatchAfterFiveSeconds) {
  TSessionWithRawPeer s;
  s.Frames(3);
  s.Deliver(Input(1, 0, {1}, 0));
  // A silence of exactly the timeout is still allowed; one millisecond more is not.
  s.now += kSilenceTimeoutMs;
  EXPECT_NO_THROW(s.session->Service(s.now));
  s.now += 1;
  try {
    // The command that came last confirmed a tick the game has not looked at: one frame more.
    s.session->Service(s.now);
    s.session->Frame(s.now, 3);
    s.session->Service(s.now);
    ADD_FAILURE() << "silence went unnoticed";
  } catch (const ENetLostError& error) {
    EXPECT_STREQ(error.what(),
                 "the connection to the other side was lost: nothing heard from it for 5 s");
  }
}

TEST(NetSession, APeerThatOnlyRepeatsItselfIsSilent) {
  // Keep-alives that bring no new command and no new acknowledgement do not keep a stalled
  // match going.
  TSessionWithRawPeer s;
  s.Deliver(Input(1, 0, {1}, 0));
  uint32_t sequence = 2;
  try {
    // A thousand frames of 16 ms make 16 s, well past the limit of 5 s, so the loop runs out only
    // if repeats count as signs of life. The sequence rises each time, so the packets are not
    // stale; only what they bring is old.
    for (int frame = 0; frame < 1000; ++frame) {
      s.Frames(1);
      s.Deliver(Input(sequence++, 0, {1}, 0));
    }
    ADD_FAILURE() << "a peer repeating itself kept the match alive";
  } catch (const ENetLostError& error) {
    EXPECT_STREQ(error.what(),
                 "the connection to the other side was lost: nothing heard from it for 5 s");
  }
  // The only new command came at time 0, so the limit runs from there. The two extra ticks allow
  // for silence being noticed only when a frame looks.
  EXPECT_LE(s.now, kSilenceTimeoutMs + 2 * kTickMs);
}

TEST(NetSession, AFloodOfBadPacketsIsCountedAndOnlyTheFirstFewAreTold) {
  TSessionWithRawPeer s;
  constexpr uint64_t kFlood = 200000;
  const std::vector<uint8_t> junk = {0x55, 1, 2, 3};
  s.raw->Pump(s.now);
  // The whole flood waits in the link for a single Service call, which has to take all of it: the
  // dropped count must reach 200000 while the warnings stop at kMaxDropWarnings.
  for (uint64_t i = 0; i < kFlood; ++i) s.raw->Send(junk, false);
  s.session->Service(s.now);
  EXPECT_EQ(s.session->Stats().PacketsDropped, kFlood);
  ASSERT_EQ(s.warnings.size(), kMaxDropWarnings);
  EXPECT_EQ(s.warnings.back(),
            "dropped a packet: unknown message type 85 (any further ones are only counted)");
}

TEST(NetSession, APeerThatLeavesEndsTheMatchWithItsReason) {
  TSessionWithRawPeer s;
  s.Frames(2);
  try {
    // The newline at the end of the peer's text must be gone from the error message.
    s.Deliver(EncodeMessage(TByeMessage{"closed the window\n"}));
    ADD_FAILURE() << "leaving went unnoticed";
  } catch (const ENetError& error) {
    EXPECT_STREQ(error.what(), "the other side left: closed the window");
  }
  TSessionWithRawPeer t;
  t.Frames(2);
  // Destroying the raw end closes the link without a bye. This side still lacks the peer's
  // commands, so the match cannot finish and Service has to throw.
  t.raw.reset();
  EXPECT_THROW(t.session->Service(t.now), ENetError);
}

// The match ends at tick 6, and the one packet brings the commands of ticks 0 to 5, which is all
// this side needs from the peer. PeerGone is then true without an error, and eight frames leave
// two to spare for the six ticks.
TEST(NetSession, APeerThatLeavesAfterSendingEverythingLetsTheMatchFinish) {
  TSessionWithRawPeer s(6);
  s.Deliver(Input(1, 0, {1, 2, 3, 4, 5, 6}, 4));
  s.raw.reset();
  EXPECT_NO_THROW(s.Frames(8));
  EXPECT_TRUE(s.session->PeerGone());
  EXPECT_TRUE(s.session->Finished());
  EXPECT_EQ(s.game.State().Tick, 6);
}

TEST(NetSession, BothSidesStopWhenTheirStatesDiffer) {
  // The joiner's game starts from another seed: the first confirmed checksum tells.
  auto [hostLink, joinLink] = MakeMemoryLinks();
  test::TToyPeer host(std::move(hostLink), true, 300);
  test::TToyPeer join(std::move(joinLink), false, 300, 2, 999);
  for (uint32_t now = 0; now < 20000; ++now) {
    // Both Steps run before their results are tested. Joined by && in one condition, a host that
    // is not done would keep the joiner from being stepped.
    const bool hostDone = host.Step(now), joinDone = join.Step(now);
    if (hostDone && joinDone) break;
  }
  const auto h = host.Result(), j = join.Result();
  EXPECT_NE(h.Error.find("EDesyncError: the two sides' matches differ after tick"),
            std::string::npos)
      << h.Error;
  EXPECT_NE(j.Error.find("EDesyncError"), std::string::npos) << j.Error;
  // The match would run to tick 300, so ending below 20 shows that the difference was found early.
  EXPECT_LT(h.Final.Tick, 20);
}

TEST(NetSession, TheRoundTripIsTheWiresNotTheFrames) {
  // 20 ms each way; each side steps only at its frames, 16 ms apart and out of step with the
  // other's: the packets' time stamps still tell 40 ms.
  const net::TImpairment way{20, 0, 0, 0, 1};
  auto [hostLink, joinLink] = MakeMemoryLinks(way, way);
  test::TToyPeer host(std::move(hostLink), true, 300);
  test::TToyPeer join(std::move(joinLink), false, 300);
  bool hostDone = false, joinDone = false;
  for (uint32_t now = 0; now < 30000 && !(hostDone && joinDone); ++now) {
    // The host steps at 0, 16, 32 and the joiner at 9, 25, 41. A packet sent at 0 arrives at 20
    // and waits 5 ms for the step at 25; an answer sent then arrives at 45 and waits 3 ms for the
    // step at 48. Of these 48 ms the wire took 40, and the 8 ms of waiting must not be counted.
    if (now % kTickMs == 0) hostDone = host.Step(now);
    if (now % kTickMs == 9) joinDone = join.Step(now);
  }
  ASSERT_EQ(host.Result().Error, "");
  ASSERT_EQ(join.Result().Error, "");
  EXPECT_EQ(host.Result().RoundTripMs, 40u);
  EXPECT_EQ(join.Result().RoundTripMs, 40u);
}

// Condition 4 is picked by its place in kNetConditions, so the order of that table matters here.
// It is one_way_250: the host's commands stay unacknowledged for at least 250 ms. The limit is on
// the average packet, bytes divided by packets, not on the largest.
TEST(NetSession, InputPacketsStaySmall) {
  // A full window of unacknowledged commands, echo and checksum: well inside one datagram.
  const test::TNetRun run = test::RunMemoryMatch(test::kNetConditions[4], 300);
  ASSERT_EQ(run.Host.Error, "");
  EXPECT_LT(run.Host.Link.BytesSent / uint64_t(run.Host.Link.PacketsSent), 64u);
}

// Between them the two lists name each seat of the match once. Their order counts, since commands
// are handed to Frame in it: {3, 1} gives seat 3's command first.
struct TSeatSplitCase {
  const char* name;
  int seats;
  std::vector<int> host, join;
};

// Sides playing several seats over a link 30 ms each way: the inputs name their seats, every
// seat's commands reach the other side, and both end where the match without a network ends.
TEST(NetSession, SidesOfSeveralSeatsEndAsTheOfflineMatch) {
  const TSeatSplitCase cases[] = {
      {"three seats, one and two", 3, {0}, {1, 2}},
      {"four seats, two each", 4, {0, 2}, {3, 1}},
      {"four seats, three and one", 4, {1, 2, 3}, {0}},
  };
  constexpr int64_t kEnd = 200;
  for (const TSeatSplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TImpairment way{30, 0, 0, 0, 1};
    auto [hostLink, joinLink] = MakeMemoryLinks(way, way);
    TRollbackOptions options;
    options.EndTick = kEnd;
    TToyGame hostGame, joinGame;
    std::vector<std::string> warnings;
    auto warn = [&](const std::string& w) { warnings.push_back(w); };
    TNetSession host(*hostLink, hostGame, c.seats, c.host, options, warn);
    TNetSession join(*joinLink, joinGame, c.seats, c.join, options, warn);
    // A command depends only on its seat and on the tick it is meant for, InputDelay after the
    // current one. A frame in which the tick has not advanced therefore asks for the same command
    // again, and delays cannot change what is played.
    auto frame = [&](TNetSession& side, const std::vector<int>& seats, uint32_t now) {
      side.Service(now);
      std::vector<uint8_t> commands;
      for (int seat : seats)
        commands.push_back(test::ScriptedCommand(uint64_t(30 + seat),
                                                 side.Rollback().Tick() + options.InputDelay));
      side.Frame(now, commands);
    };
    // The joiner's frames come 5 ms after the host's, so the two never step at the same moment.
    // 200 ticks of 16 ms need 3.2 s, which leaves ample room for stalls within the 20 s; the
    // asserts after the loop catch a match that still did not finish.
    for (uint32_t now = 0; now < 20000 && !(host.Finished() && join.Finished()); now += kTickMs) {
      frame(host, c.host, now);
      frame(join, c.join, now + 5);
    }
    ASSERT_TRUE(host.Finished());
    ASSERT_TRUE(join.Finished());
    EXPECT_EQ(warnings, std::vector<std::string>{});
    // Without a single rollback, equal states would say nothing about replaying ticks after a
    // wrong prediction.
    EXPECT_GT(host.Rollback().Stats().Rollbacks, 0);
    std::vector<std::vector<uint8_t>> played;
    for (int seat = 0; seat < c.seats; ++seat) {
      played.push_back(host.Rollback().SeatCommands(seat));
      ASSERT_EQ(played.back().size(), size_t(kEnd)) << "seat " << seat;
      EXPECT_EQ(join.Rollback().SeatCommands(seat), played.back()) << "seat " << seat;
    }
    // 7 has to be the seed a default TToyGame starts from, or the same commands could lead to
    // another state.
    EXPECT_EQ(hostGame.State(), test::PlayOffline(7, played));
    EXPECT_EQ(joinGame.State(), hostGame.State());
  }
}

}  // namespace
}  // namespace bb::net
