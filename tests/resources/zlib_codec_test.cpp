// Inflating packed files: what a zlib stream must be, what may follow it, growth of the output,
// and the ceiling on how much one stream may inflate to.
#include "resources/zlib_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "resources/errors.h"
#include "temp_dir.h"

namespace bb {
namespace {

using test::Bytes;

// Bytes that do not repeat too regularly, so that deflate does not squeeze them to nothing.
std::vector<uint8_t> Varied(size_t n) {
  std::vector<uint8_t> out(n);
  uint32_t x = 12345;
  for (auto& b : out) {
    x = x * 1103515245 + 12345;
    b = uint8_t((x >> 16) % 7);
  }
  return out;
}

TEST(Inflate, EmptyInputIsEmptyContent) { EXPECT_TRUE(Inflate({}).empty()); }

TEST(Inflate, StreamInflatingToManyTimesItsSizeComesBackExactly) {
  // A few dozen bytes that become 3 MiB: the output must grow many times over.
  std::vector<uint8_t> raw(3 << 20, 'a');
  raw[12345] = 'b';
  raw.back() = 'z';
  const std::vector<uint8_t> packed = Deflate(raw);
  ASSERT_LT(packed.size() * 100, raw.size());
  EXPECT_EQ(Inflate(packed), raw);

  const std::vector<uint8_t> varied = Varied(200000);
  EXPECT_EQ(Inflate(Deflate(varied)), varied);
}

// The packed-file loader writes the pieces to its temporary file as they come.
TEST(InflatePieces, PiecesInOrderMakeTheWholeAndNoneIsLargerThanThePieceSize) {
  std::vector<uint8_t> raw(3 * kInflatePieceBytes + 12345);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t((i * 7) ^ (i >> 9));
  const std::vector<uint8_t> packed = Deflate(raw);
  std::vector<uint8_t> joined;
  size_t pieces = 0;
  InflatePieces(packed, [&](std::span<const uint8_t> piece) {
    EXPECT_GT(piece.size(), 0u);
    EXPECT_LE(piece.size(), kInflatePieceBytes);
    joined.insert(joined.end(), piece.begin(), piece.end());
    ++pieces;
  });
  EXPECT_EQ(joined, raw);
  EXPECT_GE(pieces, 4u);

  // Cut short: the pieces before the end of the input came, then the error.
  const std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
  size_t handed = 0;
  EXPECT_THROW(InflatePieces(cut, [&](std::span<const uint8_t> piece) { handed += piece.size(); }),
               EDecompressionError);
  EXPECT_LT(handed, raw.size());
}

TEST(Inflate, BytesAfterTheStreamAreIgnored) {
  const std::vector<uint8_t> raw = Bytes("hello, packed world");
  std::vector<uint8_t> packed = Deflate(raw);
  for (uint8_t b : Bytes("trailing garbage that is no stream")) packed.push_back(b);
  EXPECT_EQ(Inflate(packed), raw);
}

std::vector<uint8_t> WithPresetDictionary() {
  // A valid stream that was made with a dictionary: FDICT set and the dictionary's Adler-32.
  z_stream z{};
  deflateInit(&z, 9);
  const std::string dict = "bombs and boxes";
  deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dict.data()), uInt(dict.size()));
  std::string text = "bombs and boxes and bombs";
  std::vector<uint8_t> out(256);
  z.next_in = reinterpret_cast<Bytef*>(text.data());
  z.avail_in = uInt(text.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  const size_t produced = z.total_out;
  deflateEnd(&z);
  if (produced > out.size()) return {};
  out.resize(produced);
  return out;
}

struct TBadStream {
  const char* Name;
  std::vector<uint8_t> Bytes;
};

// A copy with the byte at `at` XORed with `mask`.
std::vector<uint8_t> Changed(std::vector<uint8_t> bytes, size_t at, uint8_t mask) {
  bytes.at(at) = uint8_t(bytes.at(at) ^ mask);
  return bytes;
}

std::vector<TBadStream> BadStreams() {
  const std::vector<uint8_t> good =
      Deflate(Bytes("The quick brown fox jumps over the lazy dog, twice."));
  std::vector<TBadStream> cases;
  if (good.size() < 8) return cases;  // (never: a stream has a header and a trailer)
  cases.push_back({"last byte missing", {good.begin(), good.end() - 1}});
  cases.push_back({"only the header", {good.begin(), good.begin() + 2}});
  cases.push_back({"wrong Adler-32", Changed(good, good.size() - 1, 0x01)});
  cases.push_back({"header check", Changed(good, 1, 0x01)});  // CMF*256+FLG not a multiple of 31
  cases.push_back({"method not deflate", Changed(good, 0, 0x08 ^ 0x07)});  // method 8 becomes 7
  cases.push_back({"raw deflate without header", {good.begin() + 2, good.end() - 4}});
  cases.push_back({"gzip", {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  cases.push_back({"preset dictionary", WithPresetDictionary()});
  cases.push_back({"bad block", Changed(good, 2, uint8_t(good.at(2) ^ 0xFF))});  // block type 3
  return cases;
}

TEST(Inflate, BadStreamsFailWithDecompressionErrorError) {
  const auto cases = BadStreams();
  ASSERT_EQ(cases.size(), 9u);
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.Name);
    try {
      Inflate(bad.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const EDecompressionError& e) {
      EXPECT_STREQ(e.what(), "Error");
      EXPECT_STREQ(e.ClassName(), "EDecompressionError");
      EXPECT_NE(dynamic_cast<const EZlibError*>(&e), nullptr);
    }
  }
}

TEST(Inflate, RefusesToInflatePastTheCeiling) {
  const std::vector<uint8_t> raw(1000, 7);
  const auto packed = Deflate(raw);
  EXPECT_EQ(Inflate(packed, 1000), raw);
  EXPECT_THROW(Inflate(packed, 999), EDecompressionError);
}

TEST(Inflate, TheRealCeilingIs256MiB) {
  // 256 MiB + 1 zero bytes, deflated piece by piece so the test never holds them raw.
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 1), Z_OK);
  std::vector<uint8_t> zeros(1 << 20, 0), packed, chunk(1 << 16);
  auto pump = [&](int flush) {
    do {
      z.next_out = chunk.data();
      z.avail_out = uInt(chunk.size());
      deflate(&z, flush);
      packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  for (int i = 0; i < 256; ++i) {
    z.next_in = zeros.data();
    z.avail_in = uInt(zeros.size());
    pump(Z_NO_FLUSH);
  }
  z.next_in = zeros.data();
  z.avail_in = 1;
  pump(Z_FINISH);
  deflateEnd(&z);
  EXPECT_THROW(Inflate(packed), EDecompressionError);
}

TEST(DecompressStream, PositionsAsTheLoadersExpect) {
  const std::vector<uint8_t> raw = Bytes("inflated");
  TByteStream source, dest;
  source.Bytes = Bytes("xx");
  for (uint8_t b : Deflate(raw)) source.Bytes.push_back(b);
  source.Position = 2;
  dest.Bytes = Bytes("ab");
  dest.Position = 1;
  DecompressStream(source, dest);
  EXPECT_EQ(source.Position, source.Bytes.size());
  EXPECT_EQ(dest.Position, 0u);
  EXPECT_EQ(dest.Bytes, Bytes("ainflated"));

  TByteStream empty, out;
  out.Position = 0;
  DecompressStream(empty, out);
  EXPECT_EQ(out.Position, 0u);
  EXPECT_TRUE(out.Bytes.empty());
}

TEST(DecompressStream, FailureWritesNothing) {
  TByteStream source, dest;
  source.Bytes = Bytes("not a zlib stream at all");
  dest.Bytes = Bytes("keep");
  dest.Position = 4;
  EXPECT_THROW(DecompressStream(source, dest), EDecompressionError);
  EXPECT_EQ(dest.Bytes, Bytes("keep"));
}

}  // namespace
}  // namespace bb
