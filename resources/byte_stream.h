#pragma once
// A growable in-memory byte buffer with a read/write position, as the packed-file routine
// takes its source and destination.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bb {

struct TByteStream {
  std::vector<uint8_t> Bytes;
  size_t Position = 0;

  size_t Size() const { return Bytes.size(); }
  // Writes data at the position (overwriting, then growing) and moves the position past it.
  void Write(const uint8_t* data, size_t count);
};

}  // namespace bb
