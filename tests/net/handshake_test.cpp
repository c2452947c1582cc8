// Agreeing on a match: the level travels only when the joiner lacks it or has another, names
// and level names arrive made safe, and different versions or a damaged level are refused with
// a message on both sides.
#include "net/handshake.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/memory_link.h"
#include "net/net_errors.h"
#include "net/peer_text.h"

namespace bb::net {
namespace {

const std::vector<uint8_t> kLevel = {'L', 'E', 'V', 1, 2, 3};

// Seed and StartTick get distinct nonzero values so that a field lost or swapped on the way shows
// up in the joiner's agreement. Rules, owners, kinds and further starts keep their defaults; a
// test that needs them sets them on the returned offer.
TMatchOffer Offer(std::string levelName = "Classic") {
  TMatchOffer offer;
  offer.HostName = "Ann";
  offer.GameVersion = "1.0.0";
  offer.LevelName = std::move(levelName);
  offer.LevelBytes = kLevel;
  offer.Seed = 77;
  offer.StartTick = 1234;
  return offer;
}

// An agreement stays empty until its side's Service returns true, and an error stays empty until
// that side throws. A refusal therefore shows as no agreement plus a text, and a failed ASSERT can
// print both texts to tell which side gave up.
struct THandshakeRun {
  std::optional<TMatchAgreement> Host, Join;
  std::string HostError, JoinError;
  std::vector<std::string> Asked;  // level names the joiner looked up
};

// Both sides until each is done or failed (virtual time, 30 s at most).
THandshakeRun RunHandshake(TMatchOffer offer,
                           std::map<std::string, std::vector<uint8_t>> joinerLevels,
                           std::string joinVersion = "1.0.0", std::string joinName = "Bob",
                           TRulesCheck rules = {}) {
  auto [hostLink, joinLink] = MakeMemoryLinks({20, 5, 0, 0, 1}, {20, 5, 0, 0, 2});
  THandshakeRun run;
  // Both handshakes work on links they are handed by dereference, so the links are declared first
  // and destroyed last.
  THandshake host = THandshake::Host(*hostLink, std::move(offer));
  THandshake join = THandshake::Join(
      *joinLink, joinName, joinVersion,
      [&](const std::string& name) {
        // Notes the name exactly as the handshake passes it, before any lookup, so a test can
        // check that a cleaned name and not the raw one from the wire would reach a level store.
        // Returning nullopt means the joiner has no such level.
        run.Asked.push_back(name);
        const auto found = joinerLevels.find(name);
        return found == joinerLevels.end() ? std::nullopt : std::optional(found->second);
      },
      {}, 0, std::move(rules));
  // A side that is done keeps pumping its link, as the session after it does.
  bool hostFailed = false, joinFailed = false;
  // Time moves 1 ms a pass and stops once each side has agreed or thrown. The 30 s limit lies
  // beyond the handshake's own 20 s timeout, so a stalled side normally ends with its timeout text
  // instead of leaving the run without a reason.
  for (uint32_t now = 0; now < 30000 && !((run.Host || hostFailed) && (run.Join || joinFailed));
       ++now) {
    // A side that failed still lets its last word (the bye) leave.
    if (hostFailed) hostLink->Pump(now);
    if (joinFailed) joinLink->Pump(now);
    try {
      // Service goes on being called after this side has agreed, until the other is finished too,
      // and the agreement is simply stored again. Were it to throw in that stretch, Host and
      // HostError would both be set.
      if (!hostFailed && host.Service(now)) run.Host = host.Agreement();
    } catch (const ENetError& e) {
      hostFailed = true, run.HostError = e.what();
    }
    try {
      if (!joinFailed && join.Service(now)) run.Join = join.Agreement();
    } catch (const ENetError& e) {
      joinFailed = true, run.JoinError = e.what();
    }
  }
  return run;
}

TEST(Handshake, TheJoinerGetsTheLevelOnlyWhenItLacksItOrHasAnother) {
  const struct {
    const char* Name;
    std::map<std::string, std::vector<uint8_t>> Levels;
    // Whether the level has to cross the link. The last case differs from kLevel in one byte, 4
    // instead of 3, at equal length, so comparing names and sizes would wrongly answer false; only
    // the contents tell them apart.
    bool Sent;
  } cases[] = {
      {"has it", {{"Classic", kLevel}}, false},
      {"lacks it", {}, true},
      {"has another of that name", {{"Classic", {'L', 'E', 'V', 9}}}, true},
      {"has one the same size but different", {{"Classic", {'L', 'E', 'V', 1, 2, 4}}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const THandshakeRun run = RunHandshake(Offer(), c.Levels);
    ASSERT_TRUE(run.Host && run.Join) << run.HostError << " / " << run.JoinError;
    EXPECT_EQ(run.Join->LevelReceived, c.Sent);
    // Holds in every case: the joiner ends with the host's bytes whether they came from its own
    // lookup or over the link, and a differing local copy must not win.
    EXPECT_EQ(run.Join->LevelBytes, kLevel);
    EXPECT_EQ(run.Join->LevelHash, Fnv1a64(kLevel));
    EXPECT_EQ(run.Join->Seed, 77u);
    EXPECT_EQ(run.Join->StartTick, 1234u);
    EXPECT_EQ(run.Join->HostName, "Ann");
    EXPECT_EQ(run.Host->JoinName, "Bob");
  }
}

TEST(Handshake, NamesFromThePeerArriveSafe) {
  const THandshakeRun run =
      RunHandshake(Offer("../../.config/autostart/evil"), {}, "1.0.0", "Bob\r\n\x1b[31m");
  ASSERT_TRUE(run.Host && run.Join) << run.HostError << " / " << run.JoinError;
  // Comparing the whole list proves that the lookup ran exactly once and with the last path
  // component only; the directories in front of it never got that far.
  EXPECT_EQ(run.Asked, std::vector<std::string>{"evil"});
  EXPECT_EQ(run.Join->LevelName, "evil");
  // The carriage return, line feed and escape byte are dropped, while "[31m" stays because those
  // are ordinary printable characters, harmless without the escape before them.
  EXPECT_EQ(run.Host->JoinName, "Bob[31m");
}

TEST(Handshake, DifferentGameVersionsAreRefusedOnBothSides) {
  const THandshakeRun run = RunHandshake(Offer(), {}, "0.9.0");
  EXPECT_FALSE(run.Host || run.Join);
  EXPECT_EQ(run.HostError,
            "turned a joiner away: it runs version 0.9.0 of the game, this one 1.0.0");
  // The host's reason travels in its bye and the joiner puts its own prefix before it. That reason
  // is worded for the reader at the other end, hence "you 0.9.0", while the host's local error
  // speaks of "it".
  EXPECT_EQ(
      run.JoinError,
      "the other side ended the connection: the host runs version 1.0.0 of the game, you 0.9.0");
}

TEST(Handshake, ANameThatShowsNothingIsRefusedOnBothSides) {
  // The names are nothing at all, control characters alone, whitespace mixed with DEL and escape,
  // and plain spaces. The last shows that a name of printable blanks counts as empty too.
  for (const char* name : {"", "\x01\x02", "\t\r\n\x7f\x1b", "   "}) {
    // PrintToString escapes the control characters, so the trace of a failing case stays readable.
    SCOPED_TRACE(testing::PrintToString(name));
    const THandshakeRun joiner = RunHandshake(Offer(), {}, "1.0.0", name);
    EXPECT_FALSE(joiner.Host || joiner.Join);
    EXPECT_EQ(joiner.HostError, "turned a joiner away: its name is empty");
    EXPECT_EQ(joiner.JoinError,
              "the other side ended the connection: the host needs a name to show for you: yours "
              "is empty");
    TMatchOffer offer = Offer();
    // The roles turn round here: the joiner, named "Bob" by default, finds the host's name empty
    // and says bye, so the prefix of an ended connection now appears in the host's error.
    offer.HostName = name;
    const THandshakeRun host = RunHandshake(offer, {});
    EXPECT_FALSE(host.Host || host.Join);
    EXPECT_EQ(host.JoinError, "the host's name is empty");
    EXPECT_EQ(host.HostError,
              "the other side ended the connection: the joiner needs a name to show for you: "
              "yours is empty");
  }
}

TEST(Handshake, JunkKeepsNoHandshakeAliveAndOnlyTheFirstFewAreTold) {
  auto [hostLink, raw] = MakeMemoryLinks();
  std::vector<std::string> warnings;
  THandshake host =
      THandshake::Host(*hostLink, Offer(), [&](const std::string& w) { warnings.push_back(w); });
  uint32_t now = 0;
  try {
    // The bound of three timeouts only ends the test if junk does extend the handshake;
    // ADD_FAILURE then reports it.
    for (; now < 3 * kHandshakeTimeoutMs; ++now) {
      raw->Pump(now);
      // Each pass sends two kinds of junk: a byte that is no known message type, and a well-formed
      // ready message that comes before any hello. Neither may count as an answer.
      raw->Send(std::vector<uint8_t>{0x99}, true);
      raw->Send(EncodeMessage(TReadyMessage{}), true);
      host.Service(now);
    }
    ADD_FAILURE() << "junk kept the handshake alive";
  } catch (const ENetError& e) {
    EXPECT_STREQ(e.what(), "the other side did not answer within 20 s");
  }
  // The throw leaves the loop before ++now, so now still holds the millisecond of the failing
  // Service call. It is the same instant at which a wholly silent peer is given up, which shows
  // that junk did not move the deadline.
  EXPECT_EQ(now, kHandshakeTimeoutMs + 1);
  // With two bad packets a millisecond for 20 s, some 40,000 could be reported; the cap keeps a
  // flooding peer from filling the log.
  EXPECT_EQ(warnings.size(), kMaxDropWarnings);
}

// A host of the test's own making: whatever it sends, the joiner answers or refuses.
struct TRawHost {
  // raw is the end the test speaks through, link the end the joiner uses. Both stand before join
  // so that the handshake is destroyed while its link still exists.
  std::unique_ptr<TMemoryLink> raw, link;
  // Optional so that a test can emplace another handshake with its own lookup, warning or check
  // over the same link. Do that before the first Service, or the old handshake's hello is already
  // on its way.
  std::optional<THandshake> join;
  // The clock shared by both ends. Say and Heard advance it by 1 ms, and tests pass it to the
  // joiner's Service, so time never runs backwards for either.
  uint32_t now = 0;
  TRawHost() {
    auto links = MakeMemoryLinks();
    raw = std::move(links.first);
    link = std::move(links.second);
    // The lookup finds no level, so a welcome makes this joiner ask the host for the bytes.
    join.emplace(
        THandshake::Join(*link, "Bob", "1.0.0", [](const std::string&) { return std::nullopt; }));
  }
  void Say(const TMessage& m) {
    raw->Send(EncodeMessage(m), true);
    raw->Pump(++now);
  }
  // Takes everything that has arrived since the last call, in order, so a test may index the
  // messages by their turn in the exchange.
  std::vector<TMessage> Heard() {
    std::vector<TMessage> heard;
    raw->Pump(++now);
    while (auto p = raw->Receive()) heard.push_back(DecodeMessage(*p));
    return heard;
  }
};

TEST(Handshake, ALevelThatIsNotTheOneAnnouncedIsRefused) {
  TRawHost host;
  EXPECT_FALSE(host.join->Service(host.now));
  host.Say(TWelcomeMessage{kProtocolVersion, "1.0.0", "Eve", "Classic", Fnv1a64(kLevel), 6, 1, 0});
  EXPECT_FALSE(host.join->Service(host.now));
  // Also six bytes, so the length agrees with kLevel's and the hash is what gives the damage away.
  host.Say(TLevelDataMessage{{'E', 'V', 'I', 'L', 0, 0}});
  try {
    host.join->Service(host.now);
    ADD_FAILURE() << "a damaged level was taken";
  } catch (const ENetError& e) {
    EXPECT_STREQ(e.what(), "the level file from the host is not the one it announced");
  }
  const std::vector<TMessage> heard = host.Heard();
  ASSERT_EQ(heard.size(), 3u);  // hello, level request, bye
  EXPECT_EQ(std::get<TByeMessage>(heard[2]).Reason, "the level file arrived damaged");
}

TEST(Handshake, AHostOfAnotherProtocolIsRefusedAndOutOfTurnMessagesAreDropped) {
  TRawHost host;
  std::vector<std::string> warnings;
  // Replaces the constructor's joiner to collect warnings; it has not been serviced yet, so
  // nothing was sent twice.
  host.join.emplace(THandshake::Join(*host.link, "Bob", "1.0.0", {},
                                     [&](const std::string& w) { warnings.push_back(w); }));
  host.join->Service(host.now);
  host.Say(TStartMessage{});
  host.raw->Send(std::vector<uint8_t>{0x99}, true);
  host.raw->Pump(++host.now);
  EXPECT_FALSE(host.join->Service(host.now));
  EXPECT_EQ(warnings, (std::vector<std::string>{"dropped a start message out of turn",
                                                "dropped a bad packet: unknown message type 153"}));
  // One above kRulesProtocolVersion, thus neither of the two protocols a host here may announce.
  // The version texts are left empty because the protocol alone must be enough to refuse.
  host.Say(TWelcomeMessage{kRulesProtocolVersion + 1, "", "", "", 0, 0, 0, 0});
  EXPECT_THROW(host.join->Service(host.now), ENetError);
}

TEST(Handshake, TheHostsRulesReachTheJoinerWhoseCheckMayRefuseThem) {
  // The joiner's check: rules of more than five rounds cannot be played here.
  const TRulesCheck check = [](const std::string& rules) -> std::optional<std::string> {
    // A returned text refuses the rules and becomes the tail of both sides' errors; nullopt
    // accepts them.
    if (rules.find("rounds=9") != std::string::npos) return "Rule \"rounds=9\": at most 5";
    return std::nullopt;
  };
  const struct {
    const char* Name;
    std::string Rules;
    const char* HostError;  // "" when the match is agreed
    const char* JoinError;
  } cases[] = {
      {"the game's own", "", "", ""},
      {"rules of its own", "rounds=3,time=90,sudden_death=on", "", ""},
      {"rules the joiner refuses", "rounds=9",
       "the other side ended the connection: the joiner cannot play your rules: Rule "
       "\"rounds=9\": at most 5",
       "the host's rules make no match: Rule \"rounds=9\": at most 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMatchOffer offer = Offer();
    offer.Rules = c.Rules;
    const THandshakeRun run = RunHandshake(offer, {}, "1.0.0", "Bob", check);
    EXPECT_EQ(run.HostError, c.HostError);
    EXPECT_EQ(run.JoinError, c.JoinError);
    // A refused case has no agreements to compare, and its texts have been checked above.
    if (*c.HostError != 0) continue;
    ASSERT_TRUE(run.Host && run.Join);
    EXPECT_EQ(run.Host->Rules, c.Rules);
    EXPECT_EQ(run.Join->Rules, c.Rules);
  }
  TMatchOffer tooLong = Offer();
  // One byte past the limit. The host's own offer is refused as the handshake is made, before
  // anything is sent.
  tooLong.Rules = std::string(kMaxRulesBytes + 1, 'r');
  auto [hostLink, joinLink] = MakeMemoryLinks();
  EXPECT_THROW(THandshake::Host(*hostLink, tooLong), ENetError);
}

TEST(Handshake, AWelcomeSaysProtocolFourOnlyForRulesOfItsOwn) {
  for (const std::string rules : {"", "rounds=2"}) {
    SCOPED_TRACE(rules);
    auto [hostLink, raw] = MakeMemoryLinks();
    TMatchOffer offer = Offer();
    offer.Rules = rules;
    THandshake host = THandshake::Host(*hostLink, offer);
    uint32_t now = 0;
    host.Service(++now);
    // The joiner's hello has the same protocol in both cases, so any difference in the welcome
    // comes from the host's rules alone.
    raw->Send(EncodeMessage(THelloMessage{kProtocolVersion, "1.0.0", "Bob"}), true);
    raw->Pump(++now);
    host.Service(++now);
    raw->Pump(++now);
    const std::optional<std::vector<uint8_t>> packet = raw->Receive();
    ASSERT_TRUE(packet);
    const TMessage message = DecodeMessage(*packet);
    const auto* welcome = std::get_if<TWelcomeMessage>(&message);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->Protocol, rules.empty() ? kProtocolVersion : kRulesProtocolVersion);
    EXPECT_EQ(welcome->Rules, rules);
  }
}

TEST(Handshake, ASilentPeerEndsItAfterTheTimeout) {
  auto [hostLink, joinLink] = MakeMemoryLinks();
  THandshake host = THandshake::Host(*hostLink, Offer());
  EXPECT_FALSE(host.Service(0));
  // The limit itself is still in time; only the millisecond after it throws.
  EXPECT_FALSE(host.Service(kHandshakeTimeoutMs));
  EXPECT_THROW(host.Service(kHandshakeTimeoutMs + 1), ENetError);
}

TEST(Handshake, ASeatPlanMakesAMatchOnlyWithEachMachinePlayingOneOrTwoSeats) {
  const struct {
    const char* Name;
    // Entry i names the machine that plays seat i: 0 for the host, 1 and up for joiners, or
    // kComputerOwner. Kinds runs parallel and must be filled for computer seats only. In {0, 1, 3}
    // the highest joiner is 3, so joiner 2 must exist as well, yet owns no seat.
    std::vector<uint8_t> Owners;
    std::vector<std::string> Kinds;
    const char* Error;  // "" when the plan makes a match
  } cases[] = {
      {"two machines", {0, 1}, {"", ""}, ""},
      {"four machines", {0, 1, 2, 3}, {"", "", "", ""}, ""},
      {"two a machine", {0, 1, 0, 1}, {"", "", "", ""}, ""},
      {"two people and the computer", {0, kComputerOwner, 1}, {"", "computer:hard", ""}, ""},
      {"no joiner", {0, kComputerOwner}, {"", "computer:easy"}, "no seat is left to a joiner"},
      {"the host plays three", {0, 0, 0, 1}, {"", "", "", ""}, "the host plays 3 seats"},
      {"a joiner left out", {0, 1, 3}, {"", "", ""}, "joiner 2 plays 0 seats"},
      {"five seats", {0, 1, 2, 3, 1}, {"", "", "", "", ""}, "5 seats (2 to 4)"},
      {"the computer without a kind", {0, kComputerOwner, 1}, {"", "", ""}, "without a kind"},
      {"a person with a kind", {0, 1}, {"", "computer:hard"}, "not the computer's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (*c.Error == 0) {
      EXPECT_NO_THROW(CheckSeatPlan(c.Owners, c.Kinds));
      continue;
    }
    try {
      CheckSeatPlan(c.Owners, c.Kinds);
      ADD_FAILURE() << "made a match";
    } catch (const ENetError& error) {
      // Only a part of the text is matched, so the wording around it may change freely.
      EXPECT_NE(std::string(error.what()).find(c.Error), std::string::npos) << error.what();
    }
  }
}

TEST(Handshake, AJoinerTakesTheSeatsOfItsPlaceAndAFullMatchIsRefused) {
  TMatchOffer offer = Offer();
  // Joiner 2 owns the entry at index 1, so a joiner given place 2 must report LocalSeats as {1}:
  // place and seat index are different numbers.
  offer.Owners = {kHostOwner, 2, kComputerOwner, 1};
  offer.Kinds = {"", "", "computer:easy", ""};
  // One start for each seat past the second: two here for four seats, one in the three-seat
  // welcome of the next test.
  offer.MoreStarts = {{0, 480}, {560, 0}};
  {
    auto [hostLink, joinLink] = MakeMemoryLinks();
    THandshake host = THandshake::Host(*hostLink, offer, {}, [] { return uint8_t(2); });
    THandshake join = THandshake::Join(*joinLink, "Bob", "1.0.0", {});
    for (uint32_t now = 0; now < 1000 && !host.Joined(); ++now) {
      host.Service(now);
      join.Service(now);
    }
    ASSERT_TRUE(host.Joined());
    EXPECT_EQ(host.JoinerPlace(), 2);
    EXPECT_EQ(join.Agreement().JoinIndex, 2);
    EXPECT_EQ(join.Agreement().LocalSeats(), std::vector<int>{1});
    EXPECT_EQ(join.Agreement().Kinds[2], "computer:easy");
    EXPECT_EQ(join.Agreement().MoreStarts, offer.MoreStarts);
    // Play waits for the roster and every joiner's word.
    EXPECT_FALSE(join.Service(1000));
  }
  {
    auto [hostLink, joinLink] = MakeMemoryLinks();
    // A chooser that returns nullopt means no place is left.
    THandshake host = THandshake::Host(*hostLink, offer, {}, [] { return std::nullopt; });
    THandshake join = THandshake::Join(*joinLink, "Bob", "1.0.0", {});
    std::string hostError, joinError;
    for (uint32_t now = 0; now < 1000 && (hostError.empty() || joinError.empty()); ++now) {
      try {
        if (hostError.empty()) host.Service(now);
      } catch (const ENetError& error) {
        hostError = error.what();
      }
      // Pumped even after the host has thrown, since the bye it queued must still reach the
      // joiner.
      hostLink->Pump(now);
      try {
        if (joinError.empty()) join.Service(now);
      } catch (const ENetError& error) {
        joinError = error.what();
      }
    }
    EXPECT_EQ(hostError, "turned a joiner away: the match is full");
    EXPECT_EQ(joinError,
              "the other side ended the connection: every seat of the host's match is taken");
  }
}

TEST(Handshake, AJoinerRefusesSeatsThatMakeNoMatchAndARosterThatDoesNotFit) {
  TWelcomeMessage threeSeats{kProtocolVersion, "1.0.0", "Eve", "Classic", Fnv1a64(kLevel), 6, 1, 0};
  threeSeats.Owners = {kHostOwner, 1, 2};
  threeSeats.Kinds = {"", "", ""};
  threeSeats.MoreStarts = {{0, 480}};
  threeSeats.JoinIndex = 2;
  // Brings a fresh joiner to the point where it waits for the roster. Its lookup returns kLevel,
  // whose hash is the one announced, so no level has to be sent first.
  const auto joined = [&](TRawHost& host, const TWelcomeMessage& welcome) {
    host.join.emplace(
        THandshake::Join(*host.link, "Bob", "1.0.0", [](const std::string&) { return kLevel; }));
    host.join->Service(host.now);
    host.Say(welcome);
    EXPECT_FALSE(host.join->Service(host.now));
  };
  const auto refused = [](TRawHost& host, const char* why) {
    try {
      host.join->Service(host.now);
      ADD_FAILURE() << "taken";
    } catch (const ENetError& error) {
      EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
    }
  };
  {
    SCOPED_TRACE("the host plays every seat but one of the joiner's");
    TRawHost host;
    TWelcomeMessage welcome = threeSeats;
    welcome.Owners = {0, 0, 0};
    host.join.emplace(THandshake::Join(*host.link, "Bob", "1.0.0", {}));
    host.join->Service(host.now);
    host.Say(welcome);
    refused(host, "the host's seats make no match");
  }
  const struct {
    const char* Name;
    // Each is judged by a joiner at place 2 of a three-machine match, so exactly places 1 and 2
    // must be named. Joiner 1 needs a numeric address and a port.
    TRosterMessage Roster;
    const char* Why;
  } rosters[] = {
      {"a joiner twice",
       {1, {{1, "Ann", "127.0.0.1", 9}, {1, "Cy", "127.0.0.1", 9}}},
       "names joiner 1 wrongly"},
      {"a joiner past the match", {1, {{1, "A", "127.0.0.1", 9}, {3, "C", "127.0.0.1", 9}}}, "3"},
      {"one left out", {1, {{2, "Bob", "127.0.0.1", 9}}}, "leaves out a joiner"},
      {"a name to look up", {1, {{1, "A", "evil.example", 9}, {2, "Bob", "", 0}}}, "no address"},
      {"no port", {1, {{1, "A", "127.0.0.1", 0}, {2, "Bob", "", 0}}}, "no address"},
      {"a name that shows nothing", {1, {{1, " ", "127.0.0.1", 9}, {2, "Bob", "", 0}}}, "name"},
  };
  for (const auto& r : rosters) {
    SCOPED_TRACE(r.Name);
    TRawHost host;
    joined(host, threeSeats);
    host.Say(r.Roster);
    refused(host, r.Why);
  }
  TRawHost host;
  joined(host, threeSeats);
  // The joiner's own entry may lack address and port, as Bob's does here. Service still returns
  // false after a good roster, because play has not been started yet.
  host.Say(TRosterMessage{5, {{1, "Ann", "127.0.0.1", 9}, {2, "Bob", "", 0}}});
  EXPECT_FALSE(host.join->Service(host.now));
  ASSERT_TRUE(host.join->Roster());
  EXPECT_EQ(host.join->Agreement().JoinNames, (std::vector<std::string>{"Ann", "Bob"}));
}

}  // namespace
}  // namespace bb::net
