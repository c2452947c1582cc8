#pragma once
// Little-endian packing of the wire format. The reader checks every length before it reads and
// throws ENetPacketError naming the field, so nothing from the peer is read past its end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bb::net {

class TByteWriter {
 public:
  explicit TByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  TByteWriter& U8(uint8_t v);
  TByteWriter& U16(uint16_t v);
  TByteWriter& U32(uint32_t v);
  TByteWriter& U64(uint64_t v);
  TByteWriter& Bytes(std::span<const uint8_t> bytes);
  // A length byte, then the text (at most 255 bytes: the caller keeps to its field's limit).
  TByteWriter& ShortString(const std::string& text);

 private:
  std::vector<uint8_t>& out_;
};

class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t U8(const char* field);
  uint16_t U16(const char* field);
  uint32_t U32(const char* field);
  uint64_t U64(const char* field);
  std::span<const uint8_t> Bytes(size_t count, const char* field);
  // A length byte and that many bytes; a length above maxBytes is an error.
  std::string ShortString(size_t maxBytes, const char* field);
  size_t Remaining() const { return bytes_.size() - pos_; }
  // Everything must have been read: trailing bytes are an error.
  void Finish() const;

 private:
  std::span<const uint8_t> Take(size_t count, const char* field);
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace bb::net
