// Packed data files come from anyone: DecompressStream either inflates them exactly or fails
// with EDecompressionError "Error" without touching its destination.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "resources/byte_stream.h"
#include "resources/errors.h"
#include "resources/zlib_codec.h"

using namespace bb;

namespace {

// A small cap shows the limit check at work without inflating hundreds of megabytes.
constexpr size_t kSmallCap = 4096;
// Deflating at best compression is slow; the round trip is checked on smaller outputs.
constexpr size_t kRoundTripBytes = size_t(1) << 20;

}  // namespace

int bb::fuzz::InflateOneInput(const uint8_t* data, size_t size) {
  TByteStream source;
  source.Bytes.assign(data, data + size);
  // Something already in the destination, with the position inside it: a failure must leave
  // both as they are, a success writes at the position.
  TByteStream dest;
  dest.Bytes = {0xAA, 0xBB, 0xCC};
  dest.Position = 1;
  const std::vector<uint8_t> before = dest.Bytes;

  const bool ok = fuzz::GameErrorsOnly(
      [&] { DecompressStream(source, dest); },
      [&](const Exception& error) {
        fuzz::RequireClass(error, {"EDecompressionError"});
        fuzz::Require(std::strcmp(error.what(), "Error") == 0, "message is not \"Error\"");
        fuzz::Require(dest.Bytes == before && dest.Position == 1, "failure changed Dest");
      });
  if (ok) {
    fuzz::Require(dest.Position == 0, "Dest's position is not 0");
    if (size == 0) {
      fuzz::Require(dest.Bytes == before, "empty input wrote to Dest");
      return 0;
    }
    fuzz::Require(source.Position == size, "Source's position is not at its end");
  }

  // The same stream through Inflate with a small cap: the same bytes when they fit, else refused.
  std::vector<uint8_t> capped;
  const bool cappedOk = fuzz::GameErrorsOnly(
      [&] {
        capped = Inflate({data, size}, kSmallCap);
      },
      [&](const Exception& error) { fuzz::RequireClass(error, {"EDecompressionError"}); });
  if (ok && size > 0) {
    // The inflated bytes, without inflating a large stream twice.
    const std::vector<uint8_t> full =
        dest.Bytes.size() > before.size()
            ? std::vector<uint8_t>(dest.Bytes.begin() + 1, dest.Bytes.end())
            : Inflate({data, size});
    // Written over the old bytes from position 1 on, growing the buffer where it ends.
    std::vector<uint8_t> expected = before;
    expected.resize(std::max(before.size(), 1 + full.size()));
    std::copy(full.begin(), full.end(), expected.begin() + 1);
    fuzz::Require(dest.Bytes == expected, "Dest does not hold the inflated bytes at its position");
    fuzz::Require(full.size() <= kMaxInflatedBytes, "inflated past the limit");
    fuzz::Require(cappedOk == (full.size() <= kSmallCap), "the cap refused a stream that fits");
    if (cappedOk) fuzz::Require(capped == full, "capped inflating gave other bytes");
    // What we write, we read back unchanged.
    if (full.size() <= kRoundTripBytes)
      fuzz::Require(Inflate(Deflate(full)) == full, "deflate round trip changed the bytes");
  } else {
    fuzz::Require(!cappedOk || size == 0, "the cap accepted a stream the full inflater refused");
  }
  return 0;
}

BB_FUZZ_TARGET(fuzz::InflateOneInput)
