// The settings file on disk: written only when the settings change, in one step (a failed write
// leaves the old file whole and nothing beside it), and a damaged file never stops the game.
#include "settings/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/errors.h"
#include "platform/keys.h"
#include "settings/settings_text.h"
#include "tests/resources/temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadFile;
using test::WriteFile;

std::string ReadText(const fs::path& path) {
  const auto bytes = ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

// Tells whether a file was replaced: a save puts a new file in the old one's place, which gives
// another inode even when the text is the same. Returns 0 if the path cannot be read, so two
// missing files would compare equal.
ino_t Inode(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Sorted, because a directory iterator gives its entries in no fixed order and the tests compare
// whole lists.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Differs from the defaults in one binding and one volume, so a save after loading the defaults
// has something to write.
TSettings Remapped() {
  TSettings s;
  s.Bindings.Players[0][TAction::Up] = {vk::Letter('W')};
  s.MusicVolume = 40;
  return s;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before the file path, whose initializer uses it.
  test::TTempDir dir;
  // Neither folder exists yet: Save has to make them, and tests that start with a file on disk
  // create them first.
  fs::path file = dir / "config" / "bangbang" / kSettingsFileName;
};

TEST_F(SettingsStoreTest, AMissingFileGivesTheDefaultsAndIsWrittenOnlyOnceSomethingChanges) {
  TSettingsStore store(file);
  const auto loaded = store.Load();
  EXPECT_EQ(loaded.Settings, TSettings{});
  EXPECT_EQ(loaded.Warning, "");
  // Save returns whether it wrote. Settings equal to those loaded are not written, and not even
  // the folder is made.
  EXPECT_FALSE(store.Save(loaded.Settings));
  EXPECT_FALSE(fs::exists(dir / "config"));

  EXPECT_TRUE(store.Save(Remapped()));
  const ino_t written = Inode(file);
  // The second save is compared with the first, not with what Load gave, so it writes nothing.
  EXPECT_FALSE(store.Save(Remapped()));
  EXPECT_EQ(Inode(file), written);
  EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{kSettingsFileName});

  // A second store stands for a later run: what its Load reads becomes what its Save compares
  // with.
  TSettingsStore later(file);
  const auto again = later.Load();
  EXPECT_EQ(again.Settings, Remapped());
  EXPECT_EQ(again.Warning, "");
  EXPECT_FALSE(later.Save(Remapped()));
  EXPECT_EQ(Inode(file), written);
}

TEST_F(SettingsStoreTest, ADamagedFileIsKeptAsABackupAndRewrittenWithWhatWasUnderstood) {
  fs::create_directories(file.parent_path());
  const std::string damaged =
      "keys.player1.up = W\n"
      "sound.music = very loud\n"
      "garbage\n"
      "future.setting = 7\n";
  WriteFile(file, Bytes(damaged));
  // No Save is called in this test: Load itself makes the backup and rewrites the file.
  TSettingsStore store(file);
  const auto loaded = store.Load();
  EXPECT_EQ(loaded.Settings.Bindings.Players[0][TAction::Up],
            std::vector<uint16_t>{vk::Letter('W')});
  EXPECT_EQ(loaded.Settings.MusicVolume, 100);
  // A well-formed entry with an unknown name is no damage. It is carried along and written back,
  // and the count of 2 below leaves it out: only the music volume and the garbage line are
  // counted.
  EXPECT_EQ(loaded.Settings.Unknown,
            (std::vector<std::pair<std::string, std::string>>{{"future.setting", "7"}}));
  // One warning, naming the file, each damaged line and the backup.
  EXPECT_NE(loaded.Warning.find(file.string()), std::string::npos) << loaded.Warning;
  EXPECT_NE(loaded.Warning.find("2 entries keep their defaults"), std::string::npos)
      << loaded.Warning;
  EXPECT_NE(loaded.Warning.find("line 2: sound.music"), std::string::npos) << loaded.Warning;
  EXPECT_NE(loaded.Warning.find("line 3: "), std::string::npos) << loaded.Warning;
  EXPECT_NE(loaded.Warning.find(store.BackupPath().string()), std::string::npos) << loaded.Warning;

  // The backup holds the damaged text byte for byte, so nothing the user typed is lost in the
  // rewrite.
  EXPECT_EQ(ReadText(store.BackupPath()), damaged);
  const TParsedSettings rewritten = ParseSettings(ReadText(file));
  EXPECT_TRUE(rewritten.Problems.empty());
  EXPECT_EQ(rewritten.Settings, loaded.Settings);

  TSettingsStore later(file);
  EXPECT_EQ(later.Load().Warning, "");
}

TEST_F(SettingsStoreTest, AFileWithOnlyUnknownEntriesIsLeftAsItIs) {
  fs::create_directories(file.parent_path());
  const std::string text = "# mine\nfuture.setting = 7\nkeys.player1.up = W\n";
  WriteFile(file, Bytes(text));
  // Taken because equal text alone would not reveal a rewrite with the same content.
  const ino_t before = Inode(file);
  TSettingsStore store(file);
  const auto loaded = store.Load();
  EXPECT_EQ(loaded.Warning, "");
  EXPECT_FALSE(store.Save(loaded.Settings));
  EXPECT_EQ(ReadText(file), text);
  EXPECT_EQ(Inode(file), before);
  EXPECT_FALSE(fs::exists(store.BackupPath()));
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadGivesTheDefaultsWithAWarning) {
  // A folder cannot be read as a file by any user, while missing permissions would not stop a test
  // run as root.
  fs::create_directories(file);  // a folder where the file should be
  TSettingsStore store(file);
  const auto loaded = store.Load();
  EXPECT_EQ(loaded.Settings, TSettings{});
  EXPECT_NE(loaded.Warning.find("cannot be read"), std::string::npos) << loaded.Warning;

  const fs::path huge = dir / "huge.conf";
  // The comma operator creates the empty file first, since resize_file needs an existing one, then
  // grows it to 2 << 20 bytes, 2 MiB.
  fs::resize_file((WriteFile(huge, {}), huge), 2 << 20);
  TSettingsStore large(huge);
  EXPECT_NE(large.Load().Warning.find("too large"), std::string::npos);
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeMadeIsAnErrorAndCreatesNothing) {
  // The name of the first folder is taken by a file, so creating the folders fails for every user,
  // root included.
  WriteFile(dir / "config", Bytes("a file, not a folder"));
  TSettingsStore store(file);
  store.Load();
  EXPECT_THROW(store.Save(Remapped()), EFCreateError);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"config"});
}

TEST_F(SettingsStoreTest, AWriteThatFailsHalfWayLeavesTheOldFileWholeAndNothingBeside) {
  TSettingsStore store(file);
  store.Load();
  ASSERT_TRUE(store.Save(Remapped()));
  const std::string before = ReadText(file);
  TSettings longer = Remapped();
  // Each entry adds at least 20 characters of name and value, so 200 of them come to over 4000
  // bytes, far past the 300 allowed below.
  for (int i = 0; i < 200; ++i)
    longer.Unknown.emplace_back("future.entry" + std::to_string(i), "a value");

  // In a child, whose files may not grow past a few hundred bytes: the write stops midway.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the process,
  // so Save gets the chance to clean up and throw. The limit is set in the child alone and leaves
  // the test process as it was.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The exit code carries the result: 0 for the expected error, 1 if Save returned. _exit ends
    // the child at once, so it never goes on into the rest of the test run.
    try {
      store.Save(longer);
    } catch (const EFCreateError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only if the child exited by itself, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
  EXPECT_EQ(ReadText(file), before);
  EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{kSettingsFileName});
}

// A save killed while it writes leaves its new file beside the settings; the next save (in a
// later run) removes it, and nothing else that looks alike.
TEST_F(SettingsStoreTest, ASaveKilledHalfWayLeavesNothingBehindOnceTheNextSaveRuns) {
  TSettingsStore store(file);
  store.Load();
  ASSERT_TRUE(store.Save(Remapped()));
  TSettings longer = Remapped();
  for (int i = 0; i < 200; ++i)
    longer.Unknown.emplace_back("future.entry" + std::to_string(i), "a value");
  // A child killed by the system in the middle of the write, as by kill -9: no clean-up runs.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGXFSZ keeps its default action here, which kills the process and would dump core; the zero
    // limit prevents the dump.
    const rlimit noCore{0, 0}, limit{300, 300};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &limit);  // SIGXFSZ ends the process at the limit
    // Not expected to return: if it did, the child would exit normally and the WIFSIGNALED check
    // below would fail.
    store.Save(longer);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left = Entries(file.parent_path());
  ASSERT_EQ(left.size(), 2u) << "the killed save left no file behind";
  // The settings file's name is the beginning of the leftover's, so it sorts first and the
  // leftover is entry 1.
  const fs::path stale = file.parent_path() / left[1];
  // From a run an hour ago; beside it, names that only look alike, and a save in progress now.
  const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  // Sets both access and modification time. A failed assertion in here leaves only the lambda, and
  // the test goes on.
  const auto makeOld = [&](const fs::path& path) {
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), hourAgo, 0), 0);
  };
  makeOld(stale);
  // All are as old as the leftover, so only their names can save them: the endings have three,
  // five or seven characters, or six with an underscore, and the last belongs to another file.
  const std::vector<std::string> kept = {"settings.conf.bak", "settings.conf.abc12",
                                         "settings.conf.abc_12", "settings.conf.abcd123",
                                         "other.conf.Ab12Cd"};
  for (const std::string& name : kept) {
    WriteFile(file.parent_path() / name, Bytes("x"));
    makeOld(file.parent_path() / name);
  }
  // The opposite case: the name has the leftover's form, six letters after the dot, and only its
  // fresh time keeps it.
  WriteFile(file.parent_path() / "settings.conf.NowXyz", Bytes("in progress"));

  TSettings changed = Remapped();
  // A changed value, because a save of equal settings would write nothing.
  changed.MusicVolume = 10;
  ASSERT_TRUE(store.Save(changed));
  std::vector<std::string> expected = kept;
  expected.push_back(kSettingsFileName);
  expected.push_back("settings.conf.NowXyz");
  std::sort(expected.begin(), expected.end());
  // Everything but the old leftover is still there.
  EXPECT_EQ(Entries(file.parent_path()), expected);
}

}  // namespace
}  // namespace bb
