#pragma once
// The messages of network play and their wire format. The handshake goes over ENet's reliable
// channel; after it only TInputMessage crosses, unreliable and unsequenced (it carries its own
// sequence number and repeats whatever the peer has not acknowledged, so a lost packet costs
// nothing). DecodeMessage is the one reader of bytes from the peer: it checks every length and
// range and throws ENetPacketError for anything that is not a message as EncodeMessage writes it.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/rollback.h"

namespace bb::net {

// Bumped whenever a message changes; sides of different versions refuse each other.
// 3: matches of two to four machines (the seats in the welcome, the mesh between joiners).
constexpr uint16_t kProtocolVersion = 3;
// 4: a match by rules of its own. Only its welcome differs: it says 4 and carries the rules, so
// that a game of protocol 3 refuses it with the usual words; a match by the game's own rules is
// welcomed as in protocol 3 (every byte the same), and plays with a game of protocol 3.
constexpr uint16_t kRulesProtocolVersion = 4;

constexpr size_t kMaxNameBytes = 32;
constexpr size_t kMaxVersionBytes = 32;
constexpr size_t kMaxLevelNameBytes = 64;
constexpr size_t kMaxReasonBytes = 200;
// The rules in their text form ("rounds=3,time=90,..."): every rule at its longest fits.
constexpr size_t kMaxRulesBytes = 128;
// Far above any level file; a bigger one is refused rather than stored.
constexpr size_t kMaxLevelBytes = 1u << 20;
// Commands in one input packet: more than the rollback window and input delay ever leave
// unacknowledged, so a full packet means the peer stopped acknowledging.
constexpr size_t kMaxCommandsPerPacket = 64;
// A player's command on the wire: five bits (up 1, down 2, left 4, right 8, bomb 16).
constexpr uint8_t kCommandBitsMask = 0x1F;

// Joiner -> host, first: who is asking, in which protocol and game version.
struct THelloMessage {
  uint16_t Protocol = kProtocolVersion;
  // Empty when Protocol is not ours: the rest of such a hello is not read.
  std::string GameVersion;
  std::string Name;
  // Where this joiner takes connections from the other joiners (0: nowhere).
  uint16_t ListenPort = 0;
  bool operator==(const THelloMessage&) const = default;
};

// Host -> joiner: the match on offer.
struct TWelcomeMessage {
  uint16_t Protocol = kProtocolVersion;
  std::string GameVersion;
  std::string HostName;
  std::string LevelName;
  uint64_t LevelHash = 0;
  uint32_t LevelSize = 0;
  uint64_t Seed = 0;
  // The game clock when the match starts.
  uint32_t StartTick = 0;
  // Who plays each seat (kMinSeats .. kMaxSeats of them): kHostOwner, a joiner by its place in
  // the join order (1 the first), or kComputerOwner with the computer's kind beside it.
  std::vector<uint8_t> Owners = {0, 1};
  std::vector<std::string> Kinds = {"", ""};
  // Where the seats past the second start (x, y in pixels), one each.
  std::vector<std::pair<int32_t, int32_t>> MoreStarts;
  // This joiner's place in the join order.
  uint8_t JoinIndex = 1;
  // Protocol kRulesProtocolVersion only: the match's rules in their text form (never empty).
  std::string Rules;
  bool operator==(const TWelcomeMessage&) const = default;
};

constexpr uint8_t kHostOwner = 0;
constexpr uint8_t kComputerOwner = 0xFF;
// Joiners: the host and at most three more machines.
constexpr uint8_t kMaxJoiners = 3;
constexpr size_t kMaxKindBytes = 32;
constexpr size_t kMaxAddressBytes = 64;
// A start position's coordinates, far beyond any field.
constexpr int32_t kMaxStartCoordinate = 4096;

// Host -> each joiner, once every seat is taken in a match of more than two machines: the
// other joiners, for the connections between them (a later joiner connects to each earlier one).
struct TRosterMessage {
  struct TJoiner {
    uint8_t Index = 0;
    std::string Name;
    // An IPv4 address as the host sees that joiner, and the port it takes connections on.
    std::string Address;
    uint16_t Port = 0;
    bool operator==(const TJoiner&) const = default;
  };
  // Names this match's connections between joiners: a knock without it is turned away.
  uint64_t MatchKey = 0;
  std::vector<TJoiner> Joiners;
  bool operator==(const TRosterMessage&) const = default;
};

// Joiner <-> joiner, first on their connection: which joiner this is, of which match.
struct TMeshHelloMessage {
  uint64_t MatchKey = 0;
  uint8_t JoinIndex = 0;
  bool operator==(const TMeshHelloMessage&) const = default;
};

// Joiner -> host: connected to every other joiner.
struct TMeshReadyMessage {
  bool operator==(const TMeshReadyMessage&) const = default;
};

// Reliable, during play in a match of more than two machines: the side that sends it has lost
// the side playing Seats, and holds its commands of ticks 0 .. Known - 1 (those from FirstTick
// are here). Every side that stays takes the longest run any of them holds; from there the
// seats stand still.
struct TSeatsLeftMessage {
  uint8_t Seats = 0;
  uint32_t Known = 0;
  uint32_t FirstTick = 0;
  // Per tick the commands of the seats, in seat order.
  std::vector<uint8_t> Commands;
  bool operator==(const TSeatsLeftMessage&) const = default;
};
// Ticks of commands in a seats-left message: more than any side can be ahead of another.
constexpr size_t kMaxLeftTicks = 64;

// Joiner -> host: send the level file (the joiner lacks it or has another).
struct TNeedLevelMessage {
  bool operator==(const TNeedLevelMessage&) const = default;
};

// Host -> joiner: the level file.
struct TLevelDataMessage {
  std::vector<uint8_t> Bytes;
  bool operator==(const TLevelDataMessage&) const = default;
};

// Joiner -> host: the level is here and checked.
struct TReadyMessage {
  bool operator==(const TReadyMessage&) const = default;
};

// Host -> joiner: tick 0 begins now.
struct TStartMessage {
  bool operator==(const TStartMessage&) const = default;
};

// Either way: this side stops (refused, left, or finished), with the reason shown to the player.
struct TByeMessage {
  std::string Reason;
  bool operator==(const TByeMessage&) const = default;
};

// Either way, reliable: this side stops playing. A side that finished sends the end it
// reached (the other side has every command up to it); one that leaves, or found that the two
// matches differ, sends no tick.
enum class TGoodbyeReason : uint8_t { Left = 1, Finished = 2, Desync = 3 };
struct TGoodbyeMessage {
  TGoodbyeReason Reason = TGoodbyeReason::Left;
  // Finished: the match ended after tick EndTick - 1.
  uint32_t EndTick = 0;
  bool operator==(const TGoodbyeMessage&) const = default;
};

// Every frame during play, either way.
struct TInputMessage {
  // Grows by one per packet; an older or repeated one is dropped.
  uint32_t Sequence = 0;
  // The sender's next tick to simulate.
  uint32_t SenderTick = 0;
  // How many of the receiver's commands the sender holds (ticks 0 .. Ack-1).
  uint32_t Ack = 0;
  // The sender's commands of ticks FirstTick .. . Seats 0: those of the sender's one seat, the
  // one its side plays (the host seat 0, the joiner seat 1), a command per tick. Else a bit per
  // seat the sender plays (bit s: seat s, kMaxSeats seats), and per tick the commands of those
  // seats in seat order.
  uint32_t FirstTick = 0;
  uint8_t Seats = 0;
  std::vector<uint8_t> Commands;
  // The sender's lead over the receiver in ticks (time sync).
  int8_t Lead = 0;
  // The sender's clock (ms); echoed back to measure the round trip.
  uint32_t Stamp = 0;
  bool HasEcho = false;
  uint32_t EchoStamp = 0;
  // How long the sender held the echoed stamp before this packet.
  uint16_t EchoHoldMs = 0;
  bool HasChecksum = false;
  // The sender's state checksum after a tick it has confirmed.
  uint32_t ChecksumTick = 0;
  uint64_t Checksum = 0;
  bool operator==(const TInputMessage&) const = default;
};

using TMessage =
    std::variant<THelloMessage, TWelcomeMessage, TNeedLevelMessage, TLevelDataMessage,
                 TReadyMessage, TStartMessage, TByeMessage, TInputMessage, TGoodbyeMessage,
                 TRosterMessage, TMeshHelloMessage, TMeshReadyMessage, TSeatsLeftMessage>;

// The seats of an input's Seats bits, and the ticks of its commands.
int SeatCount(uint8_t seats);
size_t InputTicks(const TInputMessage& m);

// The largest packet of each kind: anything bigger is refused before it is read.
constexpr size_t kMaxInputPacketBytes = 128;
constexpr size_t kMaxSeatsInputPacketBytes = 320;
constexpr size_t kMaxPacketBytes = kMaxLevelBytes + 16;

// The message as bytes. Strings longer than their field allows are cut (names, reasons) or
// throw ENetError (a level too big), so what is sent always reads back.
std::vector<uint8_t> EncodeMessage(const TMessage& message);
// Throws ENetPacketError naming what is wrong.
TMessage DecodeMessage(std::span<const uint8_t> bytes);
// The kind of message, for messages to the player ("input", "hello", ...).
const char* MessageName(const TMessage& message);

}  // namespace bb::net
