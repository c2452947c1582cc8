/*
 * Turns network messages into bytes and back. EncodeMessage visits the variant with TEncoder,
 * which writes a type byte and then the fields in a fixed order. DecodeMessage picks a size limit
 * from that type byte and lets Read take the same fields in the same order. No field is tagged on
 * the wire, so a change to a writer needs the same change in its reader. The encoder mostly clips
 * what is too long, while the reader throws on what is out of range.
 */
#include "net/messages.h"

#include <algorithm>
#include <bit>

#include "net/byte_io.h"
#include "net/net_errors.h"

namespace bb::net {
namespace {

// These values go on the wire as the first byte of a packet, so changing one breaks play with
// other builds. They are independent of the order of alternatives in TMessage.
enum class TMessageType : uint8_t {
  Hello = 1,
  Welcome = 2,
  NeedLevel = 3,
  LevelData = 4,
  Ready = 5,
  Start = 6,
  Bye = 7,
  Input = 0x10,
  Goodbye = 0x11,
  // An input naming its seats: only a side playing more than one seat sends it.
  SeatsInput = 0x12,
  Roster = 0x20,
  MeshHello = 0x21,
  MeshReady = 0x22,
  SeatsLeft = 0x13,
};

// One bit per seat from the lowest up: four seats would give 0x0F. Bits above it belong to no
// seat.
constexpr uint8_t kSeatBits = (1u << kMaxSeats) - 1;

// Bits of an input's flags byte; each announces a group of optional fields that follows it.
constexpr uint8_t kHasEcho = 1, kHasChecksum = 2;

// Counts bytes, not characters, because the limits the reader passes to ShortString are in bytes
// too.
std::string Cut(const std::string& text, size_t maxBytes) {
  return text.size() <= maxBytes ? text : text.substr(0, maxBytes);
}

struct TEncoder {
  TByteWriter& w;
  void operator()(const THelloMessage& m) {
    w.U8(uint8_t(TMessageType::Hello)).U16(m.Protocol);
    w.ShortString(Cut(m.GameVersion, kMaxVersionBytes)).ShortString(Cut(m.Name, kMaxNameBytes));
    w.U16(m.ListenPort);
  }
  void operator()(const TWelcomeMessage& m) {
    w.U8(uint8_t(TMessageType::Welcome)).U16(m.Protocol);
    w.ShortString(Cut(m.GameVersion, kMaxVersionBytes)).ShortString(Cut(m.HostName, kMaxNameBytes));
    w.ShortString(Cut(m.LevelName, kMaxLevelNameBytes));
    w.U64(m.LevelHash).U32(m.LevelSize).U64(m.Seed).U32(m.StartTick);
    // The count written must match the loops below, so both use the clamped value rather than the
    // size of Owners.
    const size_t seats = std::min<size_t>(m.Owners.size(), kMaxSeats);
    w.U8(uint8_t(seats));
    for (size_t i = 0; i < seats; ++i) {
      w.U8(m.Owners[i]);
      // A kind follows only a computer's seat. The reader decides by the owner byte it has just
      // read, so the owner has to come first. A seat without an entry in Kinds sends an empty
      // string.
      if (m.Owners[i] == kComputerOwner)
        w.ShortString(Cut(i < m.Kinds.size() ? m.Kinds[i] : "", kMaxKindBytes));
    }
    // Starts are sent only for seats from kMinSeats on, so MoreStarts[0] belongs to seat
    // kMinSeats. A missing start goes out as 0, 0 to keep the number of pairs equal to what the
    // reader expects.
    for (size_t i = kMinSeats; i < seats; ++i) {
      const auto start = i - kMinSeats < m.MoreStarts.size() ? m.MoreStarts[i - kMinSeats]
                                                             : std::pair<int32_t, int32_t>{};
      w.U32(uint32_t(start.first)).U32(uint32_t(start.second));
    }
    w.U8(m.JoinIndex);
    // Comes last and depends on the version written first, so an ordinary welcome does not gain
    // even an empty string's length.
    if (m.Protocol == kRulesProtocolVersion) w.ShortString(Cut(m.Rules, kMaxRulesBytes));
  }
  void operator()(const TRosterMessage& m) {
    w.U8(uint8_t(TMessageType::Roster)).U64(m.MatchKey);
    const size_t count = std::min<size_t>(m.Joiners.size(), kMaxJoiners);
    w.U8(uint8_t(count));
    for (size_t i = 0; i < count; ++i) {
      const TRosterMessage::TJoiner& j = m.Joiners[i];
      w.U8(j.Index).ShortString(Cut(j.Name, kMaxNameBytes));
      w.ShortString(Cut(j.Address, kMaxAddressBytes)).U16(j.Port);
    }
  }
  void operator()(const TMeshHelloMessage& m) {
    w.U8(uint8_t(TMessageType::MeshHello)).U64(m.MatchKey).U8(m.JoinIndex);
  }
  void operator()(const TMeshReadyMessage&) { w.U8(uint8_t(TMessageType::MeshReady)); }
  void operator()(const TSeatsLeftMessage& m) {
    const uint8_t seats = m.Seats & kSeatBits;
    // At least 1, so a mask without seats cannot divide by zero. Seven commands of two seats make
    // 3 whole ticks, and 6 bytes are written. The reader accepts the message only if FirstTick
    // plus these ticks equals Known.
    const size_t stride = size_t(std::max(1, SeatCount(seats)));
    const size_t ticks = std::min(m.Commands.size() / stride, kMaxLeftTicks);
    w.U8(uint8_t(TMessageType::SeatsLeft)).U8(seats).U32(m.Known).U32(m.FirstTick);
    w.U8(uint8_t(ticks));
    for (size_t i = 0; i < ticks * stride; ++i) w.U8(m.Commands[i] & kCommandBitsMask);
  }
  void operator()(const TNeedLevelMessage&) { w.U8(uint8_t(TMessageType::NeedLevel)); }
  void operator()(const TLevelDataMessage& m) {
    // A level cut short would be another file, so this one throws where the strings are clipped.
    // The check also keeps the size within the 32 bits written for it.
    if (m.Bytes.size() > kMaxLevelBytes)
      throw ENetError("the level file is too big to send (" + std::to_string(m.Bytes.size()) +
                      " bytes, at most " + std::to_string(kMaxLevelBytes) + ")");
    w.U8(uint8_t(TMessageType::LevelData)).U32(uint32_t(m.Bytes.size())).Bytes(m.Bytes);
  }
  void operator()(const TReadyMessage&) { w.U8(uint8_t(TMessageType::Ready)); }
  void operator()(const TStartMessage&) { w.U8(uint8_t(TMessageType::Start)); }
  void operator()(const TByeMessage& m) {
    w.U8(uint8_t(TMessageType::Bye)).ShortString(Cut(m.Reason, kMaxReasonBytes));
  }
  void operator()(const TGoodbyeMessage& m) {
    w.U8(uint8_t(TMessageType::Goodbye)).U8(uint8_t(m.Reason)).U32(m.EndTick);
  }
  void operator()(const TInputMessage& m) {
    const uint8_t seats = m.Seats & kSeatBits;
    // Whole ticks only: a command cut from its tick would belong to no seat.
    const size_t ticks = std::min(InputTicks(m), kMaxCommandsPerPacket);
    // The masked seats choose the type, and only the SeatsInput form carries a seats byte. The
    // reader learns from the type alone whether to expect one.
    w.U8(uint8_t(seats == 0 ? TMessageType::Input : TMessageType::SeatsInput))
        .U32(m.Sequence)
        .U32(m.SenderTick)
        .U32(m.Ack)
        .U32(m.FirstTick);
    if (seats != 0) w.U8(seats);
    w.U8(uint8_t(ticks));
    // Ticks times seats: seats 0b0101 and 10 ticks give 20 bytes. The byte before the commands
    // holds the 10, since the packet limit counts ticks and not commands.
    const size_t count = ticks * size_t(std::max(1, SeatCount(seats)));
    for (size_t i = 0; i < count; ++i) w.U8(m.Commands[i] & kCommandBitsMask);
    // The signed lead travels as its raw byte: -3 goes out as 253, and the reader's int8_t cast
    // makes it -3 again.
    w.U8(uint8_t(m.Lead)).U32(m.Stamp);
    w.U8(uint8_t((m.HasEcho ? kHasEcho : 0) | (m.HasChecksum ? kHasChecksum : 0)));
    if (m.HasEcho) w.U32(m.EchoStamp).U16(m.EchoHoldMs);
    if (m.HasChecksum) w.U32(m.ChecksumTick).U64(m.Checksum);
  }
};

// Reads both input forms; withSeats comes from the message type. Without it Seats stays 0, which
// stands for one command per tick.
TInputMessage ReadInput(TByteReader& r, bool withSeats) {
  TInputMessage m;
  m.Sequence = r.U32("sequence");
  m.SenderTick = r.U32("tick");
  m.Ack = r.U32("acknowledgement");
  m.FirstTick = r.U32("first tick");
  if (withSeats) {
    m.Seats = r.U8("seats");
    // Zero is refused because that case has a form of its own without the seats byte. Bits past
    // the last seat would make the number of commands ambiguous.
    if (m.Seats == 0 || (m.Seats & ~kSeatBits) != 0)
      throw ENetPacketError("seats " + std::to_string(m.Seats) + " out of range");
  }
  const size_t count = r.U8("command count");
  if (count > kMaxCommandsPerPacket)
    throw ENetPacketError(std::to_string(count) + " commands in one packet (at most " +
                          std::to_string(kMaxCommandsPerPacket) + ")");
  // Added in 64 bits so that the sum cannot wrap: first tick 4294967290 with 5 ticks just passes,
  // with 6 it is refused.
  if (uint64_t(m.FirstTick) + count > UINT32_MAX)
    throw ENetPacketError("commands past the last tick");
  // The tick count was checked above, so the number of bytes asked for here has a small upper
  // bound.
  for (uint8_t c : r.Bytes(count * size_t(std::max(1, SeatCount(m.Seats))), "commands")) {
    if ((c & ~kCommandBitsMask) != 0)
      throw ENetPacketError("command " + std::to_string(c) + " out of range");
    m.Commands.push_back(c);
  }
  m.Lead = int8_t(r.U8("lead"));
  m.Stamp = r.U32("time stamp");
  const uint8_t flags = r.U8("flags");
  // An unknown flag might announce fields this reader cannot skip, so the packet is refused
  // instead of being read wrongly.
  if ((flags & ~(kHasEcho | kHasChecksum)) != 0)
    throw ENetPacketError("unknown flags " + std::to_string(flags));
  m.HasEcho = (flags & kHasEcho) != 0;
  m.HasChecksum = (flags & kHasChecksum) != 0;
  if (m.HasEcho) {
    m.EchoStamp = r.U32("echoed stamp");
    m.EchoHoldMs = r.U16("hold time");
  }
  if (m.HasChecksum) {
    m.ChecksumTick = r.U32("checksum tick");
    m.Checksum = r.U64("checksum");
  }
  return m;
}

// Shared by the welcome, which announces the size, and the level message, which uses it as a
// length. The limit is checked before that many bytes are asked for.
uint32_t LevelSize(TByteReader& r) {
  const uint32_t size = r.U32("level size");
  if (size > kMaxLevelBytes)
    throw ENetPacketError("a level of " + std::to_string(size) + " bytes (at most " +
                          std::to_string(kMaxLevelBytes) + ")");
  return size;
}

TMessage Read(TByteReader& r) {
  const uint8_t type = r.U8("message type");
  // The enum has a fixed underlying type, so any byte can be cast to it. Values without a case
  // leave the switch and reach the throw at the end.
  switch (TMessageType(type)) {
    case TMessageType::Hello: {
      THelloMessage m;
      m.Protocol = r.U16("protocol version");
      // Another protocol may lay out the rest differently: the version alone is enough to refuse.
      if (m.Protocol != kProtocolVersion) return m;
      m.GameVersion = r.ShortString(kMaxVersionBytes, "game version");
      m.Name = r.ShortString(kMaxNameBytes, "name");
      m.ListenPort = r.U16("listening port");
      return m;
    }
    case TMessageType::Welcome: {
      TWelcomeMessage m;
      m.Protocol = r.U16("protocol version");
      // An unknown version returns with only Protocol filled in. ForeignProtocol has to recognise
      // the same versions, or DecodeMessage would expect the packet to be fully read.
      if (m.Protocol != kProtocolVersion && m.Protocol != kRulesProtocolVersion) return m;
      m.GameVersion = r.ShortString(kMaxVersionBytes, "game version");
      m.HostName = r.ShortString(kMaxNameBytes, "name");
      m.LevelName = r.ShortString(kMaxLevelNameBytes, "level name");
      m.LevelHash = r.U64("level hash");
      m.LevelSize = LevelSize(r);
      m.Seed = r.U64("seed");
      m.StartTick = r.U32("start tick");
      const uint8_t seats = r.U8("seat count");
      if (seats < kMinSeats || seats > kMaxSeats)
        throw ENetPacketError(std::to_string(seats) + " seats (" + std::to_string(kMinSeats) +
                              " to " + std::to_string(kMaxSeats) + ")");
      // Both lists start with two default entries; without clearing, the seats read would be added
      // behind them.
      m.Owners.clear();
      m.Kinds.clear();
      for (uint8_t i = 0; i < seats; ++i) {
        const uint8_t owner = r.U8("seat owner");
        // Owners 0 to 3 and 255 pass, 4 to 254 do not. The computer's value lies above kMaxJoiners
        // and so needs its own test.
        if (owner != kComputerOwner && owner > kMaxJoiners)
          throw ENetPacketError("seat owner " + std::to_string(owner) + " out of range");
        m.Owners.push_back(owner);
        // Every seat gets an entry, empty for a person, so that Kinds and Owners share their
        // indexes.
        m.Kinds.push_back(owner == kComputerOwner ? r.ShortString(kMaxKindBytes, "computer kind")
                                                  : "");
      }
      for (uint8_t i = kMinSeats; i < seats; ++i) {
        // The declarators run in order, so x is read before y, as written. Coordinates cross as
        // unsigned: 0xFFFFFFFF turns into -1 here, which the test for negatives catches.
        const auto x = int32_t(r.U32("start x")), y = int32_t(r.U32("start y"));
        if (x < 0 || y < 0 || x > kMaxStartCoordinate || y > kMaxStartCoordinate)
          throw ENetPacketError("a start at " + std::to_string(x) + ", " + std::to_string(y) +
                                " out of range");
        m.MoreStarts.emplace_back(x, y);
      }
      m.JoinIndex = r.U8("join index");
      // Index 0 is the host's owner value, so a joiner's place starts at 1.
      if (m.JoinIndex < 1 || m.JoinIndex > kMaxJoiners)
        throw ENetPacketError("join index " + std::to_string(m.JoinIndex) + " out of range");
      if (m.Protocol == kRulesProtocolVersion) {
        m.Rules = r.ShortString(kMaxRulesBytes, "rules");
        if (m.Rules.empty()) throw ENetPacketError("a welcome of rules without any");
      }
      return m;
    }
    case TMessageType::Roster: {
      TRosterMessage m;
      m.MatchKey = r.U64("match key");
      const uint8_t count = r.U8("joiner count");
      if (count > kMaxJoiners)
        throw ENetPacketError(std::to_string(count) + " joiners (at most " +
                              std::to_string(kMaxJoiners) + ")");
      for (uint8_t i = 0; i < count; ++i) {
        TRosterMessage::TJoiner j;
        j.Index = r.U8("join index");
        if (j.Index < 1 || j.Index > kMaxJoiners)
          throw ENetPacketError("join index " + std::to_string(j.Index) + " out of range");
        j.Name = r.ShortString(kMaxNameBytes, "name");
        j.Address = r.ShortString(kMaxAddressBytes, "address");
        j.Port = r.U16("port");
        m.Joiners.push_back(std::move(j));
      }
      return m;
    }
    case TMessageType::MeshHello: {
      TMeshHelloMessage m;
      m.MatchKey = r.U64("match key");
      m.JoinIndex = r.U8("join index");
      if (m.JoinIndex < 1 || m.JoinIndex > kMaxJoiners)
        throw ENetPacketError("join index " + std::to_string(m.JoinIndex) + " out of range");
      return m;
    }
    case TMessageType::MeshReady:
      return TMeshReadyMessage{};
    case TMessageType::SeatsLeft: {
      TSeatsLeftMessage m;
      m.Seats = r.U8("seats");
      // At least one seat is certain after this, so SeatCount below needs no lower bound of 1.
      if (m.Seats == 0 || (m.Seats & ~kSeatBits) != 0)
        throw ENetPacketError("seats " + std::to_string(m.Seats) + " out of range");
      m.Known = r.U32("known ticks");
      m.FirstTick = r.U32("first tick");
      const size_t ticks = r.U8("tick count");
      if (ticks > kMaxLeftTicks)
        throw ENetPacketError(std::to_string(ticks) + " ticks of commands (at most " +
                              std::to_string(kMaxLeftTicks) + ")");
      // The run must end exactly where the sender's knowledge ends: first tick 90 with 10 ticks
      // requires Known to be 100. The 64-bit sum keeps a large first tick from wrapping round to a
      // match.
      if (uint64_t(m.FirstTick) + ticks != m.Known)
        throw ENetPacketError("commands that do not end at the known tick");
      for (uint8_t c : r.Bytes(ticks * size_t(SeatCount(m.Seats)), "commands")) {
        if ((c & ~kCommandBitsMask) != 0)
          throw ENetPacketError("command " + std::to_string(c) + " out of range");
        m.Commands.push_back(c);
      }
      return m;
    }
    case TMessageType::NeedLevel:
      return TNeedLevelMessage{};
    case TMessageType::LevelData: {
      const uint32_t size = LevelSize(r);
      const auto bytes = r.Bytes(size, "level file");
      return TLevelDataMessage{{bytes.begin(), bytes.end()}};
    }
    case TMessageType::Ready:
      return TReadyMessage{};
    case TMessageType::Start:
      return TStartMessage{};
    case TMessageType::Bye:
      return TByeMessage{r.ShortString(kMaxReasonBytes, "reason")};
    case TMessageType::Input:
      return ReadInput(r, false);
    case TMessageType::SeatsInput:
      return ReadInput(r, true);
    case TMessageType::Goodbye: {
      TGoodbyeMessage m;
      const uint8_t reason = r.U8("goodbye reason");
      // A range test is enough because the reasons are numbered without gaps from Left to Desync.
      // A new reason at either end has to move a bound.
      if (reason < uint8_t(TGoodbyeReason::Left) || reason > uint8_t(TGoodbyeReason::Desync))
        throw ENetPacketError("unknown goodbye reason " + std::to_string(reason));
      m.Reason = TGoodbyeReason(reason);
      m.EndTick = r.U32("end tick");
      if (m.Reason != TGoodbyeReason::Finished && m.EndTick != 0)
        throw ENetPacketError("only a side that finished names an end tick");
      return m;
    }
  }
  throw ENetPacketError("unknown message type " + std::to_string(type));
}

// True for the messages that Read left after their version. The tests mirror its early returns and
// must change with them.
bool ForeignProtocol(const TMessage& message) {
  if (const auto* hello = std::get_if<THelloMessage>(&message))
    return hello->Protocol != kProtocolVersion;
  if (const auto* welcome = std::get_if<TWelcomeMessage>(&message))
    return welcome->Protocol != kProtocolVersion && welcome->Protocol != kRulesProtocolVersion;
  return false;
}

}  // namespace

// Bits outside the seats are ignored: 0b0101 gives 2, and 0 gives 0, which callers that divide
// must allow for.
int SeatCount(uint8_t seats) { return std::popcount(uint8_t(seats & kSeatBits)); }

// Rounds down, so commands of an incomplete last tick are not counted. Seats 0 counts as one seat.
size_t InputTicks(const TInputMessage& m) {
  return m.Commands.size() / size_t(std::max(1, SeatCount(m.Seats)));
}

std::vector<uint8_t> EncodeMessage(const TMessage& message) {
  std::vector<uint8_t> out;
  TByteWriter w(out);
  std::visit(TEncoder{w}, message);
  return out;
}

TMessage DecodeMessage(std::span<const uint8_t> bytes) {
  if (bytes.empty()) throw ENetPacketError("empty packet");
  // The type byte is looked at before anything is parsed, so an oversized input is refused by its
  // own small limit and not by the one that leaves room for a level.
  const size_t limit = bytes[0] == uint8_t(TMessageType::Input)        ? kMaxInputPacketBytes
                       : bytes[0] == uint8_t(TMessageType::SeatsInput) ? kMaxSeatsInputPacketBytes
                                                                       : kMaxPacketBytes;
  if (bytes.size() > limit)
    throw ENetPacketError("packet of " + std::to_string(bytes.size()) + " bytes (at most " +
                          std::to_string(limit) + ")");
  TByteReader r(bytes);
  TMessage message = Read(r);
  // Read stops early in a foreign hello or welcome, and bytes may remain there. For the rest,
  // Finish is called once the fields are read.
  if (!ForeignProtocol(message)) r.Finish();
  return message;
}

const char* MessageName(const TMessage& message) {
  // Indexed by position in TMessage, not by type byte. The assertion catches a missing name but
  // not two in the wrong order, so a new alternative needs its name at the same place.
  static constexpr const char* kNames[] = {
      "hello", "welcome", "level request", "level file", "ready",      "start",     "bye",
      "input", "goodbye", "roster",        "mesh hello", "mesh ready", "seats left"};
  static_assert(std::size(kNames) == std::variant_size_v<TMessage>);
  return kNames[message.index()];
}

}  // namespace bb::net
