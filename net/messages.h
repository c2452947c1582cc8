#pragma once
// The messages of network play and their wire format. The handshake goes over ENet's reliable
// channel; after it only TInputMessage crosses, unreliable and unsequenced (it carries its own
// sequence number and repeats whatever the peer has not acknowledged, so a lost packet costs
// nothing). DecodeMessage is the one reader of bytes from the peer: it checks every length and
// range and throws ENetPacketError for anything that is not a message as EncodeMessage writes it.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net/rollback.h"

namespace bb::net {

// Bumped whenever a message changes; sides of different versions refuse each other.
constexpr uint16_t kProtocolVersion = 2;

constexpr size_t kMaxNameBytes = 32;
constexpr size_t kMaxVersionBytes = 32;
constexpr size_t kMaxLevelNameBytes = 64;
constexpr size_t kMaxReasonBytes = 200;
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
  bool operator==(const TWelcomeMessage&) const = default;
};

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
                 TReadyMessage, TStartMessage, TByeMessage, TInputMessage, TGoodbyeMessage>;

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
