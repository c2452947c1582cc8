#pragma once
// Bounded little-endian reading from a byte span. Every read is checked against the bytes that
// are there; reading past the end throws EReadError "Stream read error".
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/errors.h"
#include "resources/errors.h"

namespace bb {

class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // Throws unless n more bytes are there.
  void Need(size_t n) const {
    if (n > Remaining()) throw EReadError(kStreamReadError);
  }
  uint8_t PeekU8() const {
    Need(1);
    return bytes_[pos_];
  }
  uint8_t U8() {
    Need(1);
    return bytes_[pos_++];
  }
  int8_t I8() { return int8_t(U8()); }
  uint16_t U16() {
    Need(2);
    const uint16_t v = uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  int16_t I16() { return int16_t(U16()); }
  uint32_t U32() {
    Need(4);
    const uint32_t v = uint32_t(bytes_[pos_]) | (uint32_t(bytes_[pos_ + 1]) << 8) |
                       (uint32_t(bytes_[pos_ + 2]) << 16) | (uint32_t(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  // The next n bytes as a view (checked first, nothing copied).
  std::span<const uint8_t> Bytes(size_t n) {
    Need(n);
    auto view = bytes_.subspan(pos_, n);
    pos_ += n;
    return view;
  }
  // The rest of the bytes.
  std::span<const uint8_t> Rest() { return Bytes(Remaining()); }
  std::string String(size_t n) {
    auto view = Bytes(n);
    return std::string(reinterpret_cast<const char*>(view.data()), view.size());
  }
  // A length byte, then that many characters.
  std::string ShortString() { return String(U8()); }
  void Skip(size_t n) { Bytes(n); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace bb
