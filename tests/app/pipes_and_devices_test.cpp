// Named pipes, devices and huge files wherever the game reads a file: each is refused at once
// with an error naming the file and why, and nothing waits for a writer or reads without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/data_paths.h"
#include "app/net_level.h"
#include "install_test_support.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "settings/settings_store.h"
#include "sound/sound_library.h"
#include "tests/resources/temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// A read that waits for ever ends the test binary instead of hanging the suite.
class TDeadline {
 public:
  explicit TDeadline(unsigned seconds) {
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(seconds);
  }
  ~TDeadline() { ::alarm(0); }
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;
};

enum class TKind { NamedPipe, LinkToDevZero, Huge };

struct TOddFileCase {
  const char* name;
  TKind kind;
  const char* reason;  // what the error says
};

const TOddFileCase kOddFiles[] = {
    {"NamedPipe", TKind::NamedPipe, "It is a named pipe, not a file to read"},
    {"LinkToDevZero", TKind::LinkToDevZero, "It is a device, not a file to read"},
    // Larger than every kind of file the game reads (sparse: it takes no room on the disk).
    {"Huge", TKind::Huge, "It is larger than "},
};

void MakeOddFile(const fs::path& path, TKind kind) {
  fs::create_directories(path.parent_path());
  switch (kind) {
    case TKind::NamedPipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case TKind::LinkToDevZero:
      fs::create_symlink("/dev/zero", path);
      break;
    case TKind::Huge:
      test::WriteFile(path, {1});
      fs::resize_file(path, size_t(300) << 20);
      break;
  }
}

class OddFileTest : public ::testing::TestWithParam<TOddFileCase> {
 protected:
  // Makes the odd file at dir/relative and returns its path.
  fs::path Make(const std::string& relative) {
    const fs::path path = dir_ / relative;
    MakeOddFile(path, GetParam().kind);
    return path;
  }
  // The error names the file by its full path and says what is wrong with it.
  void ExpectNamed(const std::string& message, const fs::path& path) {
    EXPECT_NE(message.find("\"" + path.string() + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  }
  template <class TAction>
  std::string OpenError(TAction action) {
    try {
      action();
    } catch (const EFOpenError& error) {
      return error.what();
    }
    return "(no error)";
  }

  test::TTempDir dir_;
  TDeadline deadline_{20};
};

TEST_P(OddFileTest, TheSettingsFileGivesTheDefaultsAndAWarning) {
  const fs::path path = Make("config/settings.conf");
  const TSettingsStore::TLoaded loaded = TSettingsStore(path).Load();
  EXPECT_EQ(loaded.Settings, TSettings{});
  EXPECT_NE(loaded.Warning.find(path.string()), std::string::npos) << loaded.Warning;
  EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "left as it is";
}

TEST_P(OddFileTest, TheImageArchiveIsRefused) {
  const fs::path path = Make("Data/gameRes.Dat");
  TPictureCollection images;
  ExpectNamed(OpenError([&] { ReadArchiveFile(images, dir_.Path()); }), path);
}

TEST_P(OddFileTest, ALevelFileIsRefused) {
  const fs::path path = Make("Map/Mine.map");
  TMapGrid grid{};
  TStartPositions start{};
  ExpectNamed(OpenError([&] { LoadMapFile(path, grid, start); }), path);
  ExpectNamed(OpenError([&] { ReadLevelBytes(dir_.Path(), {}, "Mine"); }), path);
}

TEST_P(OddFileTest, ALevelTheHostNamesCountsAsMissing) {
  Make("user/Mine.map");
  EXPECT_EQ(LevelLookup(dir_.Path(), dir_ / "user")("Mine"), std::nullopt);
}

TEST_P(OddFileTest, ASoundSourceIsLeftOut) {
  const fs::path path = Make(std::string(kEffectsFolder) + "/boom.txt");
  std::ostringstream warnings;
  const TSoundLibrary library = LoadSoundLibrary(dir_.Path(), warnings);
  EXPECT_TRUE(library.Effects.empty());
  // The folder's listing passes over what is no regular file; a huge one is named.
  if (GetParam().kind == TKind::Huge) ExpectNamed(warnings.str(), path);
}

TEST_P(OddFileTest, TheUserFoldersFileSetsNothing) {
  Make("config/user-dirs.dirs");
  test::TScopedEnvironment environment;
  environment.Set("HOME", dir_.Path().string());
  environment.Set("XDG_CONFIG_HOME", (dir_ / "config").string());
  environment.Unset("XDG_PICTURES_DIR");
  EXPECT_EQ(XdgPicturesDir(), fs::path());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddFileTest, ::testing::ValuesIn(kOddFiles),
                         [](const auto& kind) { return std::string(kind.param.name); });

TEST(ReadCap, AFileOfExactlyTheCapReadsAndOneByteMoreDoesNot) {
  test::TTempDir dir;
  test::WriteFile(dir / "f", std::vector<uint8_t>(1000, 7));
  EXPECT_EQ(files::ReadAll(dir / "f", 1000).size(), 1000u);
  EXPECT_THROW(files::ReadAll(dir / "f", 999), EFOpenError);
}

}  // namespace
}  // namespace bb
