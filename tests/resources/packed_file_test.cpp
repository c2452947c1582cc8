// The packed-file protocol: the temporary file's name and life, what it refuses to touch, where
// it goes when the data folder is read-only, and what is left after each kind of failure.
#include "resources/packed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "resources/errors.h"
#include "resources/zlib_codec.h"
#include "temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadFile;
using test::WriteFile;

// Sets an environment variable for the life of the object.
class TScopedEnv {
 public:
  // The old value is copied into a string because the pointer getenv returns may not survive the
  // setenv that follows. The name is kept as a bare pointer, so it must outlive the object; the
  // tests pass literals. A null optional for the value means "unset".
  TScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~TScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which differs from set to "": the destructor then
  // unsets it instead of writing an empty value.
  std::optional<std::string> old_;
};

// What the consumer saw.
struct TSeen {
  // Tells a consumer that was handed empty content from one that never ran; Content is empty in
  // both cases.
  bool Called = false;
  fs::path Path;
  std::vector<uint8_t> Content;
};

class PackedFileTest : public ::testing::Test {
 protected:
  fs::path Packed(const std::vector<uint8_t>& raw, const std::string& name = "gameRes.Dat") {
    const fs::path path = dir / name;
    WriteFile(path, Deflate(raw));
    return path;
  }
  // The consumer copies path and bytes into the fixture so that a test can check them after the
  // load has ended and the file is gone. It captures this, so it must not outlive the test.
  TPackedFileConsumer Recorder() {
    return [this](const fs::path& path, std::span<const uint8_t> content) {
      seen.Called = true;
      seen.Path = path;
      seen.Content.assign(content.begin(), content.end());
      // What is handed over is what the temporary file holds.
      EXPECT_EQ(ReadFile(path), seen.Content);
    };
  }
  // Appends to the whole name and keeps the extension: "gameRes.Dat" gives "gameRes.Dat.tmp".
  static fs::path Tmp(const fs::path& packed) { return fs::path(packed.string() + ".tmp"); }

  // GoogleTest builds a new fixture for each test, so each starts with its own empty folder and a
  // fresh record.
  test::TTempDir dir;
  TSeen seen;
};

TEST_F(PackedFileTest, ConsumerReadsTheInflatedBytesBesideTheFileWhichAreThenDeleted) {
  const fs::path packed = Packed(Bytes("level bytes"), "one.map");
  LoadPackedFile(packed, Recorder());
  EXPECT_TRUE(seen.Called);
  EXPECT_EQ(seen.Path, Tmp(packed));
  EXPECT_EQ(seen.Content, Bytes("level bytes"));
  EXPECT_FALSE(fs::exists(Tmp(packed)));
}

TEST_F(PackedFileTest, EmptyFileIsEmptyContentNotAnError) {
  const fs::path packed = dir / "empty.map";
  // Zero bytes are no valid zlib stream, yet the loader takes them as empty content and still
  // calls the consumer.
  WriteFile(packed, {});
  LoadPackedFile(packed, Recorder());
  EXPECT_TRUE(seen.Called);
  EXPECT_TRUE(seen.Content.empty());
  EXPECT_FALSE(fs::exists(Tmp(packed)));
}

TEST_F(PackedFileTest, TemporaryFileIsPrivateToUs) {
  const fs::path packed = Packed(Bytes("x"));
  // Starts at 0 so that a consumer that never ran, or whose lstat failed, makes the last check
  // fail. The assertion inside the lambda leaves just the lambda.
  mode_t mode = 0;
  LoadPackedFile(packed, [&](const fs::path& path, std::span<const uint8_t>) {
    // The mode must be read while the consumer runs, since the file is deleted after it. lstat
    // would describe a link itself, not its target.
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    mode = info.st_mode & 0777;
  });
  EXPECT_EQ(mode, 0600u);
}

TEST_F(PackedFileTest, BadStreamLeavesNoTemporaryFileAndSkipsTheConsumer) {
  const fs::path packed = dir / "bad.map";
  auto bytes = Deflate(Bytes("cut short"));
  // The lost byte belongs to the Adler-32 at the end of the stream, so the compressed data itself
  // is whole and the error can come as late as the end of inflation. Anything written to the
  // temporary file by then has to be cleaned up.
  bytes.pop_back();
  WriteFile(packed, bytes);
  try {
    LoadPackedFile(packed, Recorder());
    FAIL() << "no error";
  } catch (const EDecompressionError& e) {
    EXPECT_STREQ(e.what(), "Error");
  }
  EXPECT_FALSE(seen.Called);
  EXPECT_FALSE(fs::exists(Tmp(packed)));
}

TEST_F(PackedFileTest, MissingFileNamesItsFullPath) {
  // The "Data" folder is never created, so opening fails with ENOENT, and the message must carry
  // the path in full, not just the file name.
  const fs::path packed = dir / "Data" / "gameRes.Dat";
  try {
    LoadPackedFile(packed, Recorder());
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + packed.string() + "\". No such file or directory");
  }
  EXPECT_FALSE(seen.Called);
}

TEST_F(PackedFileTest, StaleTemporaryFileIsReplacedThenDeleted) {
  const fs::path packed = Packed(Bytes("fresh"));
  // The stale content is longer than "fresh" on purpose: overwriting without truncating would
  // leave its tail behind, and the recorder's comparison of file and content would catch that.
  WriteFile(Tmp(packed), Bytes("stale content from an earlier failed run, longer than fresh"));
  LoadPackedFile(packed, Recorder());
  EXPECT_EQ(seen.Content, Bytes("fresh"));
  EXPECT_FALSE(fs::exists(Tmp(packed)));
}

// Whatever else stands under the temporary name beside the data is neither followed nor
// removed: the copy goes to the private folder, as for a read-only data folder, and the game
// plays on.
TEST_F(PackedFileTest, NameTakenByAnythingButAFileSendsTheTemporaryFileToThePrivateFolder) {
  const fs::path runtime = dir / "runtime";
  fs::create_directory(runtime);
  TScopedEnv env("XDG_RUNTIME_DIR", runtime.string());
  // The folder is named after the effective user id. It is not created here: the loader has to
  // make it inside the runtime folder.
  const fs::path privateCopy = runtime / ("bangbang-" + std::to_string(::geteuid()));
  const fs::path precious = dir / "precious.txt";
  WriteFile(precious, Bytes("do not overwrite"));

  struct TCase {
    const char* What;
    // Plants an obstacle under the temporary name; cases that need no link target ignore the
    // second argument.
    void (*Plant)(const fs::path& name, const fs::path& precious);
    bool (*StillThere)(const fs::path& name);
  };
  const TCase cases[] = {
      {"a link to a file",
       [](const fs::path& name, const fs::path& target) { fs::create_symlink(target, name); },
       [](const fs::path& name) { return fs::is_symlink(name); }},
      {"a dangling link",
       [](const fs::path& name, const fs::path& target) {
         // The target's parent is the test folder, so the link points at "nowhere" in it, the name
         // checked at the end of the loop. Creating a file through the link would bring it into
         // being.
         fs::create_symlink(target.parent_path() / "nowhere", name);
       },
       [](const fs::path& name) { return fs::is_symlink(name); }},
      {"a folder", [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
       [](const fs::path& name) { return fs::is_directory(fs::symlink_status(name)); }},
      {"a FIFO",
       [](const fs::path& name, const fs::path&) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); },
       [](const fs::path& name) { return fs::is_fifo(fs::symlink_status(name)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The case's text serves as both file name and content, such as "a FIFO.map" holding "a FIFO".
    // Obstacles therefore do not collide, and a copy left by an earlier case would not match.
    const fs::path packed = Packed(Bytes(c.What), std::string(c.What) + ".map");
    c.Plant(Tmp(packed), precious);
    // Cleared so that the results of the previous case cannot satisfy the checks of this one.
    seen = {};
    LoadPackedFile(packed, Recorder());
    EXPECT_EQ(seen.Path, privateCopy / Tmp(packed).filename());
    EXPECT_EQ(seen.Content, Bytes(c.What));
    EXPECT_FALSE(fs::exists(seen.Path));
    EXPECT_TRUE(c.StillThere(Tmp(packed)));
    EXPECT_EQ(ReadFile(precious), Bytes("do not overwrite"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
}

TEST_F(PackedFileTest, ConsumerFailureRemovesTheTemporaryFileToo) {
  const fs::path packed = Packed(Bytes("content"));
  fs::path used;
  EXPECT_THROW(LoadPackedFile(packed,
                              [&](const fs::path& path, std::span<const uint8_t>) {
                                used = path;
                                throw EReadError("Stream read error");
                              }),
               EReadError);
  // Shows that the file did stand in its usual place when the consumer threw, so its absence
  // afterwards means it was deleted.
  EXPECT_EQ(used, Tmp(packed));
  EXPECT_FALSE(fs::exists(Tmp(packed)));
  // The same cleanup must follow a standard exception, which has to reach the caller too.
  EXPECT_THROW(
      LoadPackedFile(packed, [](const fs::path&,
                                std::span<const uint8_t>) { throw std::runtime_error("any"); }),
      std::runtime_error);
  EXPECT_FALSE(fs::exists(Tmp(packed)));
}

TEST_F(PackedFileTest, AnotherProgramLoadingTheSameFileAtOnceDisturbsNeither) {
  const fs::path packed = Packed(Bytes("ours"));
  std::vector<uint8_t> outer, inner;
  LoadPackedFile(packed, [&](const fs::path& path, std::span<const uint8_t> content) {
    // A second loader of the same file takes the temporary name over while we hold our copy...
    LoadPackedFile(packed, [&](const fs::path&, std::span<const uint8_t> again) {
      inner.assign(again.begin(), again.end());
      // ...and yet another program's copy stands there when it is done.
    });
    // The inner load has replaced and then deleted the outer one's file, so this creates a new one
    // under the same name. The outer load, on its way out, must not delete by name alone.
    WriteFile(path, Bytes("another program's copy"));
    // Read after the name has changed hands twice: the span must still hold our bytes, whatever
    // the file now contains.
    outer.assign(content.begin(), content.end());
  });
  EXPECT_EQ(outer, Bytes("ours"));
  EXPECT_EQ(inner, Bytes("ours"));
  // The copy under the name is not ours: it is left for its owner to delete.
  EXPECT_EQ(ReadFile(Tmp(packed)), Bytes("another program's copy"));
}

// Runs the enclosed code under an unprivileged user when the tests run as root, for whom no
// folder is read-only.
class TUnprivileged {
 public:
  TUnprivileged() {
    if (::geteuid() == 0) {
      // The group goes first: once the user id is no longer 0, the process may not change its
      // group.
      switched_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
  }
  ~TUnprivileged() {
    if (switched_) {
      // The reverse order: user 0 must be back before the group can be. Aborting is better than
      // running the remaining tests under the wrong user.
      if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
    }
  }
  // True after a successful switch and also when the tests were not started as root, where nothing
  // had to be switched.
  bool Ok() const { return ::geteuid() != 0; }

 private:
  bool switched_ = false;
};

TEST_F(PackedFileTest, ReadOnlyDataFolderSendsTheTemporaryFileToOurPrivateFolder) {
  // Everything the unprivileged user must reach is opened up first.
  fs::permissions(dir.Path(), fs::perms::all);
  const fs::path data = dir / "Data";
  fs::create_directory(data);
  const fs::path runtime = dir / "runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::all);
  const fs::path packed = data / "gameRes.Dat";
  WriteFile(packed, Deflate(Bytes("archive bytes")));
  // Must be written before the folder is closed below, or a run without root could not create it.
  WriteFile(Tmp(packed), Bytes("stale, and not ours to remove"));
  fs::permissions(packed, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Mode 0555: the folder can be entered and listed, but no entry can be created, replaced or
  // removed in it.
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);

  TScopedEnv env("XDG_RUNTIME_DIR", runtime.string());
  {
    // The inner block gives root its ids back before the checks, which look into a private folder
    // with mode 0700 owned by the other user.
    TUnprivileged user;
    if (!user.Ok()) GTEST_SKIP() << "cannot drop privileges";
    LoadPackedFile(packed, Recorder());
  }
  const fs::path privateFolder =
      runtime / ("bangbang-" + std::to_string(::geteuid() == 0 ? 65534 : ::geteuid()));
  EXPECT_TRUE(seen.Called);
  EXPECT_EQ(seen.Path, privateFolder / "gameRes.Dat.tmp");
  EXPECT_EQ(seen.Content, Bytes("archive bytes"));
  EXPECT_FALSE(fs::exists(seen.Path));
  EXPECT_EQ(ReadFile(Tmp(packed)), Bytes("stale, and not ours to remove"));
  struct stat info {};
  ASSERT_EQ(::lstat(privateFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PackedFileTest, PrivateFolderFallsBackToTheTempDirAndIsNeverALink) {
  TScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  TScopedEnv tmp("TMPDIR", dir.Path().string());
  const fs::path expected = dir / ("bangbang-" + std::to_string(::geteuid()));
  EXPECT_EQ(PrivateTempFolder(dir / "x.tmp"), expected);
  EXPECT_TRUE(fs::is_directory(expected));

  // A folder of ours that others could enter is closed up.
  fs::permissions(expected, fs::perms::all);
  EXPECT_EQ(PrivateTempFolder(dir / "x.tmp"), expected);
  EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Anything but a folder of ours under the usual name (planted by someone who knows our user
// id) is never used, and never stops the game: a folder of a name nobody can guess takes its
// place.
TEST_F(PackedFileTest, PrivateFolderTakenBySomeoneElseGivesWayToAnUnguessableOne) {
  TScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  TScopedEnv tmp("TMPDIR", dir.Path().string());
  const std::string usual = "bangbang-" + std::to_string(::geteuid());
  const struct {
    const char* What;
    std::function<bool(const fs::path& name, const fs::path& elsewhere)> Plant;
  } cases[] = {
      {"a link to a folder",
       [](const fs::path& name, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, name);
         return true;
       }},
      {"a file",
       [](const fs::path& name, const fs::path&) {
         WriteFile(name, Bytes("x"));
         return true;
       }},
      {"another user's folder",
       [](const fs::path& name, const fs::path&) {
         fs::create_directory(name);
         // Only the superuser can give a folder away.
         return ::chown(name.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const fs::path name = dir / usual, elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    if (!c.Plant(name, elsewhere)) continue;
    const fs::path folder = PrivateTempFolder(dir / "x.tmp");
    EXPECT_EQ(folder.parent_path(), dir.Path());
    EXPECT_EQ(folder.filename().string().rfind(usual + "-", 0), 0u) << folder;
    EXPECT_EQ(folder.filename().string().size(), usual.size() + 7) << folder;
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(PrivateTempFolder(dir / "y.tmp"), folder) << "one folder for the run";
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove_all(name);
    fs::remove_all(elsewhere);
  }
}

}  // namespace
}  // namespace bb
