/*
 * Copies a block over or past the buffer's end; a gap before Position becomes zeros.
 */
#include "resources/byte_stream.h"

#include <cstring>

namespace bb {

void TByteStream::Write(const uint8_t* data, size_t count) {
  if (count == 0) return;
  if (Position + count > Bytes.size()) Bytes.resize(Position + count);
  std::memcpy(Bytes.data() + Position, data, count);
  Position += count;
}

}  // namespace bb
