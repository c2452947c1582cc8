/*
 * Turns integers, raw bytes and short strings into a flat byte sequence and back. Wider integers
 * are written as two halves, low half first, so the byte order is the same on any machine. On the
 * reading side each getter ends up in Take, the one place that checks the length and moves the
 * position.
 */
#include "net/byte_io.h"

#include "net/net_errors.h"

namespace bb::net {

TByteWriter& TByteWriter::U8(uint8_t v) {
  out_.push_back(v);
  return *this;
}

TByteWriter& TByteWriter::U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
TByteWriter& TByteWriter::U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
TByteWriter& TByteWriter::U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }

TByteWriter& TByteWriter::Bytes(std::span<const uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return *this;
}

// A text of 300 bytes goes out as the length byte 255 and its first 255 bytes.
TByteWriter& TByteWriter::ShortString(const std::string& text) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  U8(uint8_t(n));
  out_.insert(out_.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
  return *this;
}

// Comparing with what remains, rather than adding to pos_, keeps a huge count from overflowing.
// The span points into the reader's source bytes, which must outlive it.
std::span<const uint8_t> TByteReader::Take(size_t count, const char* field) {
  if (count > Remaining()) throw ENetPacketError(std::string("packet ends inside ") + field);
  const auto part = bytes_.subspan(pos_, count);
  pos_ += count;
  return part;
}

uint8_t TByteReader::U8(const char* field) { return Take(1, field)[0]; }

uint16_t TByteReader::U16(const char* field) {
  const auto b = Take(2, field);
  return uint16_t(b[0] | b[1] << 8);
}

uint32_t TByteReader::U32(const char* field) {
  const auto b = Take(4, field);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Two statements, because the order of two reads within one expression is unspecified.
uint64_t TByteReader::U64(const char* field) {
  const uint64_t low = U32(field);
  return low | uint64_t(U32(field)) << 32;
}

std::span<const uint8_t> TByteReader::Bytes(size_t count, const char* field) {
  return Take(count, field);
}

std::string TByteReader::ShortString(size_t maxBytes, const char* field) {
  const size_t n = U8(field);
  if (n > maxBytes)
    throw ENetPacketError(std::string(field) + " of " + std::to_string(n) + " bytes (at most " +
                          std::to_string(maxBytes) + ")");
  const auto b = Take(n, field);
  return std::string(b.begin(), b.end());
}

void TByteReader::Finish() const {
  if (Remaining() != 0)
    throw ENetPacketError(std::to_string(Remaining()) + " bytes after the end of the message");
}

}  // namespace bb::net
