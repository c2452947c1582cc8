#include "resources/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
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

std::vector<uint8_t> Inflate(std::span<const uint8_t> packed, size_t maxBytes) {
  if (packed.empty()) return {};

  TInflater inflater;
  z_stream& z = inflater.Get();
  // Geometric growth keeps the copying linear; the first guess is a few times the input,
  // which is what image data usually needs.
  const size_t limit = maxBytes + 1;  // one byte of room tells "more than maxBytes" from "exactly"
  TGrowingBuffer out(std::min(limit, std::max<size_t>(256, packed.size() * 4)));
  size_t produced = 0, consumed = 0;
  for (;;) {
    const size_t inChunk = std::min(packed.size() - consumed, kMaxChunk);
    const size_t outChunk = std::min(out.Size() - produced, kMaxChunk);
    z.next_in = const_cast<Bytef*>(packed.data() + consumed);
    z.avail_in = uInt(inChunk);
    z.next_out = out.Data() + produced;
    z.avail_out = uInt(outChunk);
    const int result = inflate(&z, Z_NO_FLUSH);
    consumed += inChunk - z.avail_in;
    produced += outChunk - z.avail_out;
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR) throw EDecompressionError("Error");
    if (produced > maxBytes) throw EDecompressionError("Error");
    if (produced == out.Size()) {
      if (out.Size() >= limit) throw EDecompressionError("Error");
      out.Resize(std::min(limit, std::max(out.Size() * 2, out.Size() + 256)));
    } else if (consumed == packed.size()) {
      throw EDecompressionError("Error");  // the input ended before the stream did
    } else if (result == Z_BUF_ERROR) {
      throw EDecompressionError("Error");  // no progress possible
    }
  }
  if (produced > maxBytes) throw EDecompressionError("Error");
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
