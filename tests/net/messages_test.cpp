// The wire format: every message reads back as written, and every way a packet can be broken is
// refused with ENetPacketError, never read past its end.
#include "net/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net_errors.h"

namespace bb::net {
namespace {

// The commands include both ends of the five-bit range, 0 and 31, Lead is negative, and both
// optional parts, echo and checksum, are present. The broken-packet cases count byte offsets from
// these seven commands, so changing their number moves whatever follows them.
TInputMessage FullInput() {
  TInputMessage m;
  m.Sequence = 0xFFFFFFF0;
  m.SenderTick = 1234;
  m.Ack = 1200;
  m.FirstTick = 1190;
  m.Commands = {0, 1, 2, 4, 8, 16, 31};
  m.Lead = -5;
  m.Stamp = 99999;
  m.HasEcho = true;
  m.EchoStamp = 99000;
  m.EchoHoldMs = 12;
  m.HasChecksum = true;
  m.ChecksumTick = 1180;
  m.Checksum = 0x0123456789ABCDEFull;
  return m;
}

// Seats one and three, three ticks; and every seat with the most ticks a packet holds.
TInputMessage SeatsInput() {
  // Several seats share one command list, so its length has to be a multiple of the seats named:
  // 0b1010 sets two bits, and six commands make three ticks.
  TInputMessage m = FullInput();
  m.Seats = 0b1010;
  m.Commands = {1, 2, 4, 8, 16, 31};
  return m;
}

TInputMessage FullSeatsInput() {
  TInputMessage m = FullInput();
  m.Seats = 0b1111;
  m.Commands.clear();
  // The remainder keeps each command within five bits: 31 is followed by 0, never by 32.
  for (size_t i = 0; i < kMaxCommandsPerPacket * 4; ++i) m.Commands.push_back(uint8_t(i % 32));
  return m;
}

// Four seats: the host, the computer, the first and the second joiner.
TWelcomeMessage FourSeatWelcome() {
  // Owners and Kinds go by seat, so "computer:hard" belongs to seat 1, the one kComputerOwner
  // holds. MoreStarts covers only the seats past the first two: its entry 0 is seat 2 and its
  // entry 1 is seat 3.
  TWelcomeMessage m{kProtocolVersion, "1.0.0", "Ann", "Cross", 42, 3, 7, 900};
  m.Owners = {kHostOwner, kComputerOwner, 1, 2};
  m.Kinds = {"", "computer:hard", "", ""};
  m.MoreStarts = {{0, 480}, {560, 0}};
  m.JoinIndex = 2;
  return m;
}

// A match by rules of its own: the welcome of protocol 4.
TWelcomeMessage RulesWelcome() {
  TWelcomeMessage m = FourSeatWelcome();
  // Protocol and Rules go together: this version with empty Rules is refused on reading.
  m.Protocol = kRulesProtocolVersion;
  m.Rules = "rounds=3,time=90,sudden_death=on,hp_cap=20,heal=on,equal_starts=off,powerups=extended";
  return m;
}

// The round-trip and cut-short tests run over this list, so a new kind of message or optional part
// is covered only once it is added here. Give new fields values other than their defaults, or a
// field the codec forgot would still compare equal. In the first seats-left message two seats
// share four commands, so two ticks from tick 3 end at the known tick 5, as the reader demands.
std::vector<TMessage> EveryKind() {
  return {THelloMessage{kProtocolVersion, "1.0.0", "安娜"},
          TWelcomeMessage{kProtocolVersion, "1.0.0", "Bob", "Classic.map", 42, 3, 7, 900},
          TNeedLevelMessage{},
          TLevelDataMessage{{1, 2, 3}},
          TReadyMessage{},
          TStartMessage{},
          TByeMessage{"finished"},
          FullInput(),
          TInputMessage{},
          SeatsInput(),
          FullSeatsInput(),
          TGoodbyeMessage{TGoodbyeReason::Left, 0},
          TGoodbyeMessage{TGoodbyeReason::Finished, 3417},
          TGoodbyeMessage{TGoodbyeReason::Desync, 0},
          THelloMessage{kProtocolVersion, "1.0.0", "Cy", 40001},
          FourSeatWelcome(),
          TRosterMessage{0xFEEDull, {{1, "Bob", "127.0.0.1", 40001}, {2, "Cy", "10.0.0.7", 9}}},
          TMeshHelloMessage{0xFEEDull, 3},
          TMeshReadyMessage{},
          TSeatsLeftMessage{0b0110, 5, 3, {1, 2, 4, 8}},
          TSeatsLeftMessage{0b1000, 0, 0, {}},
          RulesWelcome()};
}

TEST(Messages, AWelcomeByTheGamesOwnRulesIsByteForByteProtocolThrees) {
  // The two-seat welcome as protocol 3 wrote it: a game of protocol 3 reads it as its own.
  TWelcomeMessage m{kProtocolVersion, "1.0", "Ann", "Cross", 0x0102030405060708ull, 2356, 7, 900};
  // Numbers go low byte first: 2356 is 0x0934, written 34 09 00 00. Text has its length byte in
  // front. The last four bytes are the seat count 2, the owners 0 and 1, and the join index 1; no
  // rules field may follow, not even an empty one.
  const std::vector<uint8_t> three = {
      0x02, 0x03, 0x00, 0x03, '1',  '.',  '0',  0x03, 'A',  'n',  'n',  0x05, 'C',  'r',  'o',
      's',  's',  0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x34, 0x09, 0x00, 0x00, 0x07,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84, 0x03, 0x00, 0x00, 0x02, 0x00, 0x01, 0x01};
  EXPECT_EQ(EncodeMessage(m), three);
  // Rules of its own say protocol 4, which a game of protocol 3 refuses.
  m.Protocol = kRulesProtocolVersion;
  m.Rules = "rounds=2";
  const std::vector<uint8_t> four = EncodeMessage(m);
  EXPECT_EQ(four[1], kRulesProtocolVersion);
  // The rules text comes last: its length, 8, and eight characters make nine bytes.
  EXPECT_EQ(std::vector<uint8_t>(four.end() - 9, four.end()),
            (std::vector<uint8_t>{8, 'r', 'o', 'u', 'n', 'd', 's', '=', '2'}));
}

TEST(Messages, EveryKindReadsBackAsWritten) {
  for (const TMessage& m : EveryKind()) {
    SCOPED_TRACE(MessageName(m));
    EXPECT_EQ(DecodeMessage(EncodeMessage(m)), m);
  }
}

TEST(Messages, EveryCutShortPacketIsRefused) {
  for (const TMessage& m : EveryKind()) {
    const std::vector<uint8_t> bytes = EncodeMessage(m);
    // n stops one short of the whole packet and starts at the empty one. A cut that still decoded
    // would mean the reader made up a field it never got.
    for (size_t n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE(std::string(MessageName(m)) + " cut to " + std::to_string(n));
      EXPECT_THROW(DecodeMessage(std::span(bytes.data(), n)), ENetPacketError);
    }
    // The reader has to use up the packet exactly, so a byte left over is refused too.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_THROW(DecodeMessage(longer), ENetPacketError) << MessageName(m) << " with a byte more";
  }
}

// Message is searched for inside the error text, so it should name what proves that the packet
// failed for its own reason and not, say, for being cut short.
struct TBadPacket {
  const char* Name;
  std::vector<uint8_t> Bytes;
  const char* Message;  // part of the error
};

// at() throws for an offset outside the packet, so a layout that shrank shows up as a failure and
// not as a stray write.
std::vector<uint8_t> InputWith(size_t at, uint8_t value) {
  std::vector<uint8_t> b = EncodeMessage(FullInput());
  b.at(at) = value;
  return b;
}

// The packets are built while the table is filled, outside the try below, so EncodeMessage has to
// write these broken values without complaint and DecodeMessage has to be the one that refuses
// them. With seven commands the lead is at 25, the stamp at 26 to 29 and the flags at 30, which is
// 18 + 7 + 5.
TEST(Messages, BrokenPacketsAreRefusedWithTheReason) {
  // The input layout: type 0, sequence 1, tick 5, ack 9, first tick 13, count 17, commands 18..
  const TBadPacket cases[] = {
      {"unknown type", {0x55, 1, 2}, "unknown message type 85"},
      {"command above five bits", InputWith(18 + 3, 32), "command 32 out of range"},
      {"too many commands", InputWith(17, 65), "65 commands in one packet"},
      {"unknown flag", InputWith(18 + 7 + 5, 7), "unknown flags 7"},
      {"oversized input",
       [] {
         std::vector<uint8_t> b = EncodeMessage(FullInput());
         b.resize(kMaxInputPacketBytes + 1);
         return b;
       }(),
       "at most 128"},
      {"commands past the last tick",
       [] {
         // The two commands are for ticks 4294967294 and 4294967295, so the tick after them no
         // longer fits in 32 bits.
         TInputMessage m;
         m.FirstTick = UINT32_MAX - 1;
         m.Commands = {1, 2};
         return EncodeMessage(m);
       }(),
       "past the last tick"},
      {"level bigger than allowed",
       [] {
         // Low byte first, the length reads 0x00200000, or 2097152 bytes, twice the limit. No
         // level data follows, so the length has to be checked before the reader looks for the
         // bytes.
         std::vector<uint8_t> b = {4, 0, 0, 0x20, 0};
         return b;
       }(),
       "at most 1048576"},
      {"name longer than its field",
       [] {
         // Without the two port bytes, the empty name's length byte is the last one. It becomes 40
         // and forty letters follow, so the name itself is whole and its length is what must be
         // refused.
         std::vector<uint8_t> b = EncodeMessage(THelloMessage{kProtocolVersion, "v", ""});
         b.resize(b.size() - 2);  // the listening port after the name
         b.back() = 40;
         b.resize(b.size() + 40, 'a');
         return b;
       }(),
       "name of 40 bytes"},
      {"empty", {}, "empty packet"},
      {"goodbye for no reason", {0x11, 9, 0, 0, 0, 0}, "unknown goodbye reason 9"},
      {"leaving at a tick", {0x11, 1, 5, 0, 0, 0}, "only a side that finished"},
      {"five seats",
       [] {
         // Two seats end the welcome: the count, the two owners, the join index.
         std::vector<uint8_t> b = EncodeMessage(TWelcomeMessage{});
         b[b.size() - 4] = 5;
         return b;
       }(),
       "5 seats (2 to 4)"},
      {"a fifth machine's seat",
       [] {
         TWelcomeMessage m = FourSeatWelcome();
         m.Owners[3] = 4;
         return EncodeMessage(m);
       }(),
       "seat owner 4 out of range"},
      {"a start far off the field",
       [] {
         TWelcomeMessage m = FourSeatWelcome();
         m.MoreStarts[1] = {-40, 0};
         return EncodeMessage(m);
       }(),
       "out of range"},
      {"no joiner's place",
       [] {
         TWelcomeMessage m = FourSeatWelcome();
         m.JoinIndex = 0;
         return EncodeMessage(m);
       }(),
       "join index 0 out of range"},
      {"a welcome of rules without any",
       [] {
         TWelcomeMessage m = RulesWelcome();
         m.Rules.clear();
         return EncodeMessage(m);
       }(),
       "a welcome of rules without any"},
      {"a roster of four joiners", {0x20, 0, 0, 0, 0, 0, 0, 0, 0, 4}, "4 joiners (at most 3)"},
      {"a mesh hello of joiner 7", {0x21, 0, 0, 0, 0, 0, 0, 0, 0, 7}, "join index 7"},
      {"seats left that end elsewhere", EncodeMessage(TSeatsLeftMessage{0b0010, 9, 3, {1, 2}}),
       "do not end at the known tick"},
      {"seats left naming no seat", {0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "seats 0 out of range"},
  };
  // A packet that decodes adds a failure without leaving the test, so the remaining cases still
  // run.
  for (const TBadPacket& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      DecodeMessage(c.Bytes);
      ADD_FAILURE() << "read";
    } catch (const ENetPacketError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
  }
}

TEST(Messages, AnInputOfOneSeatKeepsItsBytesAndOneOfSeveralNamesThem) {
  TInputMessage m;
  m.Sequence = 0x04030201;
  m.SenderTick = 7;
  m.Ack = 5;
  m.FirstTick = 6;
  m.Commands = {3, 16};
  m.Lead = -1;
  m.Stamp = 0x0A0B0C0D;
  // One seat keeps type 0x10, with the command count at offset 17. Lead -1 is the byte 0xFF, and
  // the final 0 says that neither echo nor checksum follows.
  const std::vector<uint8_t> one = {0x10, 1, 2, 3, 4, 7, 0,  0,    0,    5,    0,    0,    0,
                                    6,    0, 0, 0, 2, 3, 16, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 0};
  EXPECT_EQ(EncodeMessage(m), one);
  m.Seats = 0b0101;
  m.Commands = {3, 16, 1, 2};
  // Type 0x12 puts the seat bits, 5, in front of the count, which now counts ticks and not
  // commands: four commands for two seats give 2.
  const std::vector<uint8_t> two = {0x12, 1, 2, 3, 4, 7,  0, 0, 0,    5,    0,    0,    0,    6, 0,
                                    0,    0, 5, 2, 3, 16, 1, 2, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 0};
  EXPECT_EQ(EncodeMessage(m), two);
  EXPECT_EQ(InputTicks(m), 2u);
  // A command cut from its tick is not sent.
  m.Commands.push_back(8);
  // Five commands over two seats still make 5 / 2 = 2 whole ticks, so the bytes stay the same.
  EXPECT_EQ(EncodeMessage(m), two);
}

TEST(Messages, AnInputNamingNoSeatOrAnUnknownOneIsRefused) {
  const std::vector<uint8_t> good = EncodeMessage(SeatsInput());
  // Byte 17 holds the seat bits and byte 18 the tick count. 0b10010 keeps seat 1 and adds bit 4, a
  // fifth seat, and is printed as 18. 40 ticks are within the limit that stops 65, but two seats
  // would need 80 commands where the packet has six.
  const struct {
    const char* name;
    size_t at;
    uint8_t value;
    const char* message;
  } cases[] = {
      {"no seat", 17, 0, "seats 0 out of range"},
      {"a fifth seat", 17, 0b10010, "seats 18 out of range"},
      {"more ticks than the packet holds", 18, 65, "65 commands in one packet"},
      {"more ticks than the packet has", 18, 40, "packet ends inside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    bytes.at(c.at) = c.value;
    try {
      DecodeMessage(bytes);
      ADD_FAILURE() << "read";
    } catch (const ENetPacketError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  std::vector<uint8_t> oversized = EncodeMessage(FullSeatsInput());
  oversized.resize(kMaxSeatsInputPacketBytes + 1);
  EXPECT_THROW(DecodeMessage(oversized), ENetPacketError);
}

TEST(Messages, AHelloOfAnotherProtocolIsReadOnlyAsFarAsItsVersion) {
  // Whatever follows the version in another protocol, the host can still answer why it refuses.
  const std::vector<uint8_t> bytes = {1, 9, 0, 0xFF, 0xFF, 0xFF};
  // By this game's own layout the first 0xFF would be a text length of 255 with two bytes left,
  // and the hello would be refused before the host learned its version.
  const auto hello = std::get<THelloMessage>(DecodeMessage(bytes));
  EXPECT_EQ(hello.Protocol, 9);
  EXPECT_EQ(hello.Name, "");
}

TEST(Messages, LongTextIsCutToItsFieldSoWhatIsSentAlwaysReads) {
  // The sender does the cutting, because the reader refuses a name that is too long.
  const THelloMessage hello{kProtocolVersion, std::string(100, 'v'), std::string(100, 'n')};
  const auto back = std::get<THelloMessage>(DecodeMessage(EncodeMessage(hello)));
  EXPECT_EQ(back.GameVersion.size(), kMaxVersionBytes);
  EXPECT_EQ(back.Name.size(), kMaxNameBytes);
  // A level cut short would be another level, so here the sender gets an error instead.
  EXPECT_THROW(EncodeMessage(TLevelDataMessage{std::vector<uint8_t>(kMaxLevelBytes + 1)}),
               ENetError);
}

}  // namespace
}  // namespace bb::net
