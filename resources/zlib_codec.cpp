#include "resources/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "resources/errors.h"

namespace bb {

namespace {

// zlib's inflater, released on every path.
class TInflater {
 public:
  TInflater() {
    if (inflateInit2(&stream_, 15) != Z_OK) throw EDecompressionError("Error");
    live_ = true;
  }
  ~TInflater() {
    if (live_) inflateEnd(&stream_);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream& Get() { return stream_; }

 private:
  z_stream stream_{};
  bool live_ = false;
};

// zlib counts in 32 bits; larger inputs are fed in pieces.
constexpr size_t kMaxChunk = UINT_MAX;

// The inflater's output while it grows: never zero-filled, and grown with realloc, which moves a
// large block by remapping its pages rather than copying them. Zero-filled doubling of a vector
// touched (and copied) three times the archive's size in fresh memory, and at start-up the page
// faults cost more than inflating.
class TGrowingBuffer {
 public:
  explicit TGrowingBuffer(size_t size) { Resize(size); }
  uint8_t* Data() { return data_.get(); }
  size_t Size() const { return size_; }
  void Resize(size_t size) {
    void* grown = std::realloc(data_.get(), size);
    if (!grown) throw std::bad_alloc();
    static_cast<void>(data_.release());  // realloc took (or kept) the old block
    data_.reset(static_cast<uint8_t*>(grown));
    size_ = size;
  }

 private:
  struct TFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, TFree> data_;
  size_t size_ = 0;
};

}  // namespace

void InflatePieces(std::span<const uint8_t> packed, const TInflatedPiece& piece, size_t maxBytes) {
  if (packed.empty()) return;
  TInflater inflater;
  z_stream& z = inflater.Get();
  // One buffer, used again for every piece: the output never lives in memory all at once.
  std::vector<uint8_t> buffer(kInflatePieceBytes);
  size_t produced = 0, consumed = 0;
  for (;;) {
    const size_t inChunk = std::min(packed.size() - consumed, kMaxChunk);
    z.next_in = const_cast<Bytef*>(packed.data() + consumed);
    z.avail_in = uInt(inChunk);
    z.next_out = buffer.data();
    z.avail_out = uInt(buffer.size());
    const int result = inflate(&z, Z_NO_FLUSH);
    consumed += inChunk - z.avail_in;
    const size_t got = buffer.size() - z.avail_out;
    produced += got;
    if (produced > maxBytes) throw EDecompressionError("Error");
    if (result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END)
      throw EDecompressionError("Error");
    if (got > 0) piece(std::span<const uint8_t>(buffer.data(), got));
    if (result == Z_STREAM_END) return;
    if (z.avail_out == 0) continue;  // the buffer was filled: there may be more
    if (consumed == packed.size()) throw EDecompressionError("Error");  // the input ended first
    if (result == Z_BUF_ERROR) throw EDecompressionError("Error");      // no progress possible
  }
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> packed, size_t maxBytes) {
  // Geometric growth keeps the copying linear; the first guess is a few times the input,
  // which is what image data usually needs.
  TGrowingBuffer out(std::max<size_t>(256, std::min(maxBytes, packed.size() * 4)));
  size_t produced = 0;
  InflatePieces(
      packed,
      [&](std::span<const uint8_t> piece) {
        if (produced + piece.size() > out.Size())
          out.Resize(std::max(out.Size() * 2, produced + piece.size()));
        std::memcpy(out.Data() + produced, piece.data(), piece.size());
        produced += piece.size();
      },
      maxBytes);
  return std::vector<uint8_t>(out.Data(), out.Data() + produced);
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EZlibError("Error");
  out.resize(size);
  return out;
}

void DecompressStream(TByteStream& source, TByteStream& dest) {
  if (source.Position < source.Bytes.size()) {
    std::span<const uint8_t> input(source.Bytes.data() + source.Position,
                                   source.Bytes.size() - source.Position);
    std::vector<uint8_t> inflated = Inflate(input);
    source.Position = source.Bytes.size();
    // Into an empty destination the bytes are moved, not copied: they are the whole of it.
    if (dest.Bytes.empty() && dest.Position == 0) {
      dest.Bytes = std::move(inflated);
    } else {
      dest.Write(inflated.data(), inflated.size());
    }
  }
  dest.Position = 0;
}

}  // namespace bb
