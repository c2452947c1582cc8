// A level the host sends: kept only when it reads as a whole level (checked in memory, before
// anything is written), and never over a file the joiner already has.
#include "app/net_level.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/peer_text.h"
#include "platform/files.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "tests/resources/temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Feeds KeepAgreedLevel made-up agreements and checks the result on disk inside a temporary
// folder. One parameterised test hands it unreadable levels and expects an EMapError with the
// right reason and no files left behind. The other fills the folders with clashing names, takes a
// snapshot, and compares it with the contents after the call. Levels are built by seed, so equal
// seeds give equal bytes and different seeds give levels that differ in each cell's Ground.
std::vector<uint8_t> LevelBytes(int32_t seed) {
  TMapGrid grid{};
  for (auto& column : grid)
    for (auto& cell : column) cell.Ground = seed;
  return Deflate(SerializeMap(grid, {TPoint{0, 0}, TPoint{560, 480}}));
}

// 256 MiB of zeros at zlib's best compression: about 260 KB.
std::vector<uint8_t> ZipBomb() {
  // The zeroed allocator fields must be set before deflateInit; null ones make zlib use its own
  // allocation.
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<uint8_t> zeros(size_t(1) << 20, 0), piece(size_t(1) << 16), out;
  for (int chunk = 0; chunk < 256; ++chunk) {
    z.next_in = zeros.data();
    z.avail_in = uInt(zeros.size());
    // Only the last of the 256 chunks ends the stream; finishing earlier would leave the later
    // chunks out of it.
    const int flush = chunk == 255 ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that more is pending, so deflate is called again until it
    // leaves room to spare.
    do {
      z.next_out = piece.data();
      z.avail_out = uInt(piece.size());
      deflate(&z, flush);
      // Only the filled part of the buffer is copied: with avail_out at 100, 65436 of its 65536
      // bytes are appended.
      out.insert(out.end(), piece.begin(), piece.end() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// The hash is taken from the very bytes sent, before they are moved away, so even a damaged level
// agrees with its hash and has to be refused for what it contains.
net::TMatchAgreement Received(const std::string& name, std::vector<uint8_t> bytes) {
  net::TMatchAgreement agreement;
  agreement.LevelName = name;
  agreement.LevelHash = net::Fnv1a64(bytes);
  agreement.LevelBytes = std::move(bytes);
  agreement.LevelReceived = true;
  return agreement;
}

// Every file under the folder with its bytes (links as "-> target").
std::map<std::string, std::vector<uint8_t>> Contents(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> contents;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty map instead of an
  // exception. Folders themselves are not recorded, only what lies in them.
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Links are tested first because is_regular_file follows them: a link to a file would pass as
    // that file, and a dangling one would go unrecorded. The link's target path is stored as its
    // bytes.
    if (entry.is_symlink()) {
      const std::string target = fs::read_symlink(entry.path()).string();
      contents[name] = std::vector<uint8_t>(target.begin(), target.end());
    } else if (entry.is_regular_file()) {
      contents[name] = test::ReadFile(entry.path());
    }
  }
  return contents;
}

std::string HashSuffix(const std::vector<uint8_t>& bytes) {
  char suffix[16];
  // Low 32 bits of the hash, padded to eight digits: low bits of 0x2A give "-0000002a". Dash,
  // digits and terminator take 10 of the 16 chars.
  std::snprintf(suffix, sizeof suffix, "-%08x", unsigned(net::Fnv1a64(bytes) & 0xFFFFFFFFu));
  return suffix;
}

struct TBadLevel {
  const char* name;
  // A function rather than ready bytes, so the costly bomb is built only when its own case runs.
  std::function<std::vector<uint8_t>()> make;
  const char* fault;
};

const TBadLevel kBadLevels[] = {
    {"damaged",
     [] {
       std::vector<uint8_t> bytes = LevelBytes(3);
       // XOR with a nonzero value is sure to change the byte, while the length stays the same.
       bytes[bytes.size() / 2] ^= 0x5A;
       return bytes;
     },
     "it is damaged"},
    {"empty", [] { return std::vector<uint8_t>{}; }, "it holds 0 bytes, not a whole level"},
    {"truncated",
     [] {
       std::vector<uint8_t> bytes = LevelBytes(3);
       // What remains is unaltered, so only the missing end can give this level away.
       bytes.erase(bytes.end() - 8, bytes.end());
       return bytes;
     },
     "it is damaged"},
    {"short", [] { return Deflate(std::vector<uint8_t>(40, 1)); },
     "it holds 40 bytes, not a whole level of 2356"},
    {"not zlib", [] { return test::Bytes("legend:\ngrid:\n"); }, "it is damaged"},
    {"zip bomb", ZipBomb, "it unpacks to more than 1048576 bytes"},
};

class BadHostLevelTest : public ::testing::TestWithParam<TBadLevel> {};

TEST_P(BadHostLevelTest, IsRefusedBeforeAnythingIsWritten) {
  test::TTempDir dir;
  const fs::path data = dir / "data", user = dir / "user" / "Map";
  fs::create_directories(data / "Map");
  try {
    KeepAgreedLevel(Received("Gift", GetParam().make()), data, user);
    // FAIL returns from the test, so the folder checks below run only after a refusal. An
    // exception of another type is not caught here and fails the test too.
    FAIL() << "kept";
  } catch (const EMapError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("The host's level \"Gift\" cannot be played: " +
                           std::string(GetParam().fault)),
              std::string::npos)
        << message;
  }
  // The data/Map folder made above does not count, since Contents lists no folders; a leftover
  // partial file would.
  EXPECT_TRUE(Contents(dir.Path()).empty());
  const fs::path folders[] = {data / "Map", user};
  EXPECT_TRUE(ListMapNamesIn(folders).empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, BadHostLevelTest, ::testing::ValuesIn(kBadLevels),
                         [](const auto& level) {
                           // Test names may hold only letters, digits and underscores, so "zip
                           // bomb" becomes "zip_bomb".
                           std::string name = level.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// What the joiner's folders hold before a level named "Mine" arrives, and where it ends up.
struct TNameCase {
  const char* what;
  // Files in the user's level folder ("{hash}" stands for the level's hash suffix); each holds
  // another level unless it is named in same.
  std::vector<std::string> other;
  // Files that already hold the arriving level; if there are any, the test expects no new file.
  std::vector<std::string> same;
  std::vector<std::string> gameOwn;  // in the game's own level folder, other levels
  bool danglingLinkAtHashName = false;
  const char* kept;  // the name the level is found under
};

// The expected names step from the plain name to the hash name and then to a numbered one: with
// "Mine" and "Mine{hash}" both held by other levels, the result is "Mine{hash}-2".
const TNameCase kNameCases[] = {
    {"the name is free", {}, {}, {}, false, "Mine"},
    {"another level has the name", {"Mine"}, {}, {}, false, "Mine{hash}"},
    {"the game's own level has the name", {}, {}, {"Mine"}, false, "Mine{hash}"},
    {"the hash name a hostile host aimed at is taken",
     {"Mine", "Mine{hash}"},
     {},
     {},
     false,
     "Mine{hash}-2"},
    {"a link sits at the hash name", {"Mine"}, {}, {}, true, "Mine{hash}-2"},
    {"the same level is kept already", {"Mine"}, {"Mine{hash}"}, {}, false, "Mine{hash}"},
    {"the same level under the letter case of another spelling", {}, {"mine"}, {}, false, "Mine"},
};

class HostLevelNameTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(HostLevelNameTest, NeverReplacesAFileAndReusesTheSameBytes) {
  const TNameCase& c = GetParam();
  test::TTempDir dir;
  const fs::path data = dir / "data", user = dir / "user";
  fs::create_directories(data / "Map");
  fs::create_directories(user);
  const std::vector<uint8_t> level = LevelBytes(7), other = LevelBytes(8);
  // Puts the arriving level's suffix in place of the six characters of "{hash}"; a name without
  // the mark comes back unchanged. The suffix depends on the level's bytes, so the table cannot
  // spell it out.
  const auto named = [&](std::string name) {
    if (const size_t at = name.find("{hash}"); at != std::string::npos)
      name.replace(at, 6, HashSuffix(level));
    return name;
  };
  for (const std::string& name : c.other) test::WriteFile(user / (named(name) + ".map"), other);
  for (const std::string& name : c.same) test::WriteFile(user / (named(name) + ".map"), level);
  for (const std::string& name : c.gameOwn)
    test::WriteFile(data / "Map" / (named(name) + ".map"), other);
  if (c.danglingLinkAtHashName)
    fs::create_symlink(dir / "elsewhere.map", user / (named("Mine{hash}") + ".map"));
  const auto before = Contents(dir.Path());

  const std::string kept = KeepAgreedLevel(Received("Mine", level), data, user);
  EXPECT_EQ(kept, named(c.kept));

  auto after = Contents(dir.Path());
  // Indexing adds an empty entry for a file that has vanished, so a loss shows up here as changed
  // bytes and not in the count below.
  for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name << " changed";
  // The link's target never existed, so it can only be there if the level was written through the
  // link.
  EXPECT_FALSE(fs::exists(dir / "elsewhere.map")) << "written through a link";
  const size_t added = c.same.empty() ? 1 : 0;
  EXPECT_EQ(after.size(), before.size() + added);
  // With a copy already kept, the returned name may differ in letter case from the file, as "Mine"
  // does from "mine.map", so the path is looked up only for a new file.
  if (added) {
    EXPECT_EQ(after["user/" + kept + ".map"], level);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, HostLevelNameTest, ::testing::ValuesIn(kNameCases));

}  // namespace
}  // namespace bb
