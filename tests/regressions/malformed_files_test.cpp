// Data files from anyone, through the real loaders: every malformed level file and archive
// fails with the game's error class and message, the file itself is never changed or removed,
// and no temporary file stays behind unless the reader of the inflated bytes failed (the copy
// then stays for inspection, and the next good load removes it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/headless_backend.h"
#include "resources/archive_writer.h"
#include "resources/errors.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "tests/resources/temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Without its last byte.
std::vector<uint8_t> CutLast(const std::vector<uint8_t>& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() - 1));
}

std::vector<uint8_t> Flip(std::vector<uint8_t> bytes, size_t at) {
  bytes[at] ^= 0x5A;
  return bytes;
}

// The deflater, released on every path.
struct TDeflater {
  z_stream Stream{};
  TDeflater() { deflateInit(&Stream, 1); }
  ~TDeflater() { deflateEnd(&Stream); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
};

// A small zlib stream of zeros that inflates to one byte more than the game accepts, deflated
// piece by piece so that the whole output is never held.
const std::vector<uint8_t>& Bomb() {
  static const std::vector<uint8_t> bomb = [] {
    TDeflater deflater;
    z_stream& z = deflater.Stream;
    std::vector<uint8_t> zeros(size_t(1) << 20, 0), piece(size_t(1) << 16), out;
    size_t left = kMaxInflatedBytes + 1;
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
      const size_t n = std::min(left, zeros.size());
      left -= n;
      flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
      z.next_in = zeros.data();
      z.avail_in = uInt(n);
      do {
        z.next_out = piece.data();
        z.avail_out = uInt(piece.size());
        deflate(&z, flush);
        out.insert(out.end(), piece.begin(), piece.end() - z.avail_out);
      } while (z.avail_out == 0);
    }
    return out;
  }();
  return bomb;
}

struct TBadFile {
  const char* Name;
  std::function<std::vector<uint8_t>()> Make;
  // The error for a level file; an archive fails the same way unless ArchiveError says else.
  const char* LevelClass;
  const char* ArchiveClass;
  const char* ArchiveMessage;
  const char* LevelMessage = "Error";
};

std::vector<TBadFile> BadFiles() {
  const std::vector<uint8_t> good = Deflate(Bytes("not an archive at all, but fine for a level"));
  return {
      {"truncated stream", [good] { return CutLast(good); }, "EDecompressionError",
       "EDecompressionError", "Error"},
      {"wrong checksum", [good] { return Flip(good, good.size() - 1); }, "EDecompressionError",
       "EDecompressionError", "Error"},
      {"damaged block", [good] { return Flip(good, 4); }, "EDecompressionError",
       "EDecompressionError", "Error"},
      {"preset dictionary",
       [] { return std::vector<uint8_t>{0x78, 0xBB, 0, 0, 0, 1, 3, 0, 0, 0, 0, 1}; },
       "EDecompressionError", "EDecompressionError", "Error"},
      {"gzip file",
       [] {
         return std::vector<uint8_t>{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3,
                                     3,    0,    0, 0, 0, 0, 0, 0, 0, 0};
       },
       "EDecompressionError", "EDecompressionError", "Error"},
      {"plain text", [] { return Bytes("legend:\ngrid:\n"); }, "EDecompressionError",
       "EDecompressionError", "Error"},
      // Larger packed than any level file may be: refused before it is unpacked.
      {"inflates past the limit", [] { return Bomb(); }, "EFOpenError", "EDecompressionError",
       "Error", "Cannot open file"},
      {"inflates past a level's limit",
       [] { return Deflate(std::vector<uint8_t>(kLevelFileLimits.InflatedBytes + 1, 0)); },
       "EDecompressionError", "EInvalidImage", "Invalid stream format"},
      // Good streams whose content is no archive: the level loader takes any bytes.
      {"good stream, no archive", [good] { return good; }, nullptr, "EInvalidImage",
       "Invalid stream format"},
      {"good stream, cut archive",
       [] {
         return Deflate(std::vector<uint8_t>{0xFF, 10, 0, 'X', 0, 0x30, 0x10});
       },
       nullptr, "EReadError", "Stream read error"},
  };
}

struct TFileState {
  std::vector<uint8_t> Bytes;
  int64_t ModifiedNs;
};

TFileState StateOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  std::ifstream in(path, std::ios::binary);
  return {{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
          int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class MalformedFiles : public ::testing::Test {
 protected:
  // Runs load on the file written at path; checks the error, the file and the folder (where the
  // unpacked copy is gone whatever happened).
  void Check(const TBadFile& bad, const fs::path& path, const char* errorClass, const char* message,
             const std::function<void()>& load) {
    SCOPED_TRACE(bad.Name);
    fs::create_directories(path.parent_path());
    test::WriteFile(path, bad.Make());
    const TFileState before = StateOf(path);
    const std::set<std::string> namesBefore = Names(path.parent_path());
    if (errorClass == nullptr) {
      EXPECT_NO_THROW(load());
    } else {
      try {
        load();
        ADD_FAILURE() << "no error";
      } catch (const Exception& error) {
        EXPECT_STREQ(error.ClassName(), errorClass);
        if (message) {
          EXPECT_EQ(std::string(error.what()).find(message), 0u) << error.what();
        }
      }
    }
    const TFileState after = StateOf(path);
    EXPECT_EQ(after.Bytes, before.Bytes) << "the file was changed";
    EXPECT_EQ(after.ModifiedNs, before.ModifiedNs) << "the file was written";
    EXPECT_EQ(Names(path.parent_path()), namesBefore) << "files left behind";
  }

  test::TTempDir dir;
};

TEST_F(MalformedFiles, LevelFilesFailCleanlyAndStayAsTheyWere) {
  for (const TBadFile& bad : BadFiles()) {
    TMapGrid grid;
    grid[3][4].Obstacle = 9;
    TStartPositions start{};
    const fs::path path = dir / "Map" / "bad.map";
    Check(bad, path, bad.LevelClass, bad.LevelClass ? bad.LevelMessage : nullptr,
          [&] { LoadMap(dir.Path(), "bad.map", grid, start); });
    if (bad.LevelClass) {
      EXPECT_EQ(grid, TMapGrid{}) << bad.Name << ": a failed load leaves an empty grid";
    }
  }
}

TEST_F(MalformedFiles, ArchivesFailCleanlyAndStayAsTheyWere) {
  THeadlessBackend backend;
  TBlankFontRenderer fonts;
  TDisplay display(backend, fonts);
  for (const TBadFile& bad : BadFiles()) {
    TPictureCollection collection;
    Check(bad, dir / "Data" / "gameRes.Dat", bad.ArchiveClass, bad.ArchiveMessage,
          [&] { LoadResources(collection, display, dir.Path()); });
  }
}

// A copy left behind by an older version (or a killed run) is replaced, then removed.
TEST_F(MalformedFiles, AGoodLoadRemovesACopyLeftBehind) {
  THeadlessBackend backend;
  TBlankFontRenderer fonts;
  TDisplay display(backend, fonts);
  TPictureCollection collection;
  const fs::path path = dir / "Data" / "gameRes.Dat";
  fs::create_directories(path.parent_path());
  test::WriteFile(path.string() + ".tmp", Bytes("no archive"));
  TPictureCollection good;
  good.Add().SetName("title");
  test::WriteFile(path, WritePackedArchive(good));
  LoadResources(collection, display, dir.Path());
  EXPECT_EQ(Names(path.parent_path()), std::set<std::string>{"gameRes.Dat"});
  EXPECT_EQ(collection.Count(), 1);
}

}  // namespace
}  // namespace bb
