#pragma once
// zlib streams (RFC 1950) in memory: inflating packed data files and deflating new ones.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "resources/byte_stream.h"

namespace bb {

// No packed file of the game comes near this; a stream that inflates past it is refused rather
// than allowed to exhaust memory.
inline constexpr size_t kMaxInflatedBytes = size_t(256) << 20;

// The inflated bytes of one zlib stream (15-bit window); bytes after the stream's end are
// ignored. Throws EDecompressionError "Error" for a bad header, bad data, a missing end, a wrong
// Adler-32, a preset dictionary, or more than maxBytes of output. Empty input gives no bytes.
std::vector<uint8_t> Inflate(std::span<const uint8_t> packed, size_t maxBytes = kMaxInflatedBytes);

// The same, the inflated bytes handed to `piece` as they come, in pieces of at most
// kInflatePieceBytes, without ever holding them all; the pieces before an error have been handed
// over when it is thrown.
inline constexpr size_t kInflatePieceBytes = size_t(256) << 10;
using TInflatedPiece = std::function<void(std::span<const uint8_t> piece)>;
void InflatePieces(std::span<const uint8_t> packed, const TInflatedPiece& piece,
                   size_t maxBytes = kMaxInflatedBytes);

// A zlib stream of raw (best compression).
std::vector<uint8_t> Deflate(std::span<const uint8_t> raw);

// Inflates Source from its position to its end into Dest at Dest's position. Dest's position is
// 0 on return (also when there was nothing to inflate); Source's position is at its end when
// there was something to inflate. On failure nothing is written to Dest.
void DecompressStream(TByteStream& source, TByteStream& dest);

}  // namespace bb
