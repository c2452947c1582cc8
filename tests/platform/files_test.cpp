// Files and folders: listing levels by extension, finding names whatever their case, whole-file
// reads and writes, and the errors that name the file.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace bb {

// Runs the file helpers on the real file system: a fixture test gets its own folder, fills it with
// small files, links and subfolders, calls a helper and looks at what is on disk afterwards.
// Helpers that put a file in place are also checked by listing the folder, so a forgotten
// temporary file fails the test. Name folding and the program's folder are tested without a
// scratch folder. The cap of 1 MiB goes to each ReadAll; the largest file written here has 200000
// bytes, so it never decides a result.
constexpr size_t kTestCap = size_t(1) << 20;
namespace {

namespace fs = std::filesystem;

// A fresh, empty folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  // Process id and test name together keep parallel runs and different tests out of each other's
  // folders. The folder is removed first because an earlier process with the same id may have left
  // one behind.
  FilesTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir =
        fs::temp_directory_path() / ("bb-files-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~FilesTest() override {
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The name may contain a subfolder, as in "Data/gameRes.Dat", but that folder has to exist
  // already.
  void Touch(const std::string& name, std::vector<uint8_t> bytes = {}) {
    files::WriteAll(dir / name, bytes);
  }

  fs::path dir;
};

TEST_F(FilesTest, ListFilesTakesFilesByExtensionIgnoringCaseSortedIgnoringCase) {
  for (const char* name : {"b.map", "A.MAP", "c.Map", "x.y.map", "amap", "a.map.tmp", "d.mapx",
                           "readme.txt", "B2.map"})
    Touch(name);
  fs::create_directory(dir / "e.map");                     // a folder, however it is named
  fs::create_symlink(dir / "b.map", dir / "link.map");     // a link to a file counts
  fs::create_symlink(dir / "gone", dir / "dangling.map");  // a link to nothing does not
  // Only the last extension counts: "x.y.map" is in, "a.map.tmp" is out, and "amap" has no dot.
  // "b.map" comes before "B2.map" because '.' sorts before '2' once case is ignored.
  EXPECT_EQ(files::ListFiles(dir, ".map"),
            (std::vector<std::string>{"A.MAP", "b.map", "B2.map", "c.Map", "link.map", "x.y.map"}));
  EXPECT_EQ(files::ListFiles(dir, ".MAP").size(), 6u);
}

TEST_F(FilesTest, ListFilesOfAMissingOrEmptyFolderIsEmpty) {
  EXPECT_TRUE(files::ListFiles(dir, ".map").empty());
  EXPECT_TRUE(files::ListFiles(dir / "missing", ".map").empty());
  Touch("plain");
  EXPECT_TRUE(files::ListFiles(dir / "plain", ".map").empty()) << "a file is no folder";
}

// Needs a file system that tells case apart, or the three names would be one file. Names equal but
// for case are ordered by their bytes, capitals first, so the result does not depend on the order
// in which the folder is read.
TEST_F(FilesTest, ListFilesOrderIsStableForNamesDifferingOnlyInCase) {
  Touch("Level.map");
  Touch("level.map");
  Touch("LEVEL.map");
  EXPECT_EQ(files::ListFiles(dir, ".map"),
            (std::vector<std::string>{"LEVEL.map", "Level.map", "level.map"}));
}

TEST_F(FilesTest, ResolvePrefersTheSpellingGivenThenAnyCase) {
  fs::create_directory(dir / "Data");
  Touch("Data/gameRes.Dat");
  Touch("Data/Other.bin");
  Touch("Data/other.BIN");
  struct {
    const char* name;
    const char* expected;
  } const cases[] = {
      {"gameRes.Dat", "gameRes.Dat"}, {"GAMERES.DAT", "gameRes.Dat"},
      {"gameres.dat", "gameRes.Dat"}, {"other.BIN", "other.BIN"},  // exists as spelt
      {"OTHER.bin", "Other.bin"},  // two candidates: the first in listing order
      {"missing.dat", "missing.dat"}, {"gameRes.Da", "gameRes.Da"},
  };
  // A name without a match comes back as it was given, not as an empty path or an error, so a
  // later open can still report the name that was asked for.
  for (const auto& c : cases)
    EXPECT_EQ(files::Resolve(dir / "Data", c.name), dir / "Data" / c.expected) << c.name;
  EXPECT_EQ(files::Resolve(dir, "data"), dir / "Data") << "folders are found too";
  EXPECT_EQ(files::Resolve(dir / "nowhere", "x"), dir / "nowhere" / "x");
}

TEST_F(FilesTest, WholeFilesGoOutAndComeBackUnchanged) {
  std::vector<uint8_t> bytes(200000);
  // Multiplying by 31 alone would repeat every 256 bytes; the shift adds one for each 512, so byte
  // 0 is 0 and byte 512 is 1. Blocks lost or swapped in a large read or write therefore show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + (i >> 9));
  files::WriteAll(dir / "big.bin", bytes);
  EXPECT_EQ(files::ReadAll(dir / "big.bin", kTestCap), bytes);
  files::WriteAll(dir / "big.bin", {1, 2, 3});  // truncates
  EXPECT_EQ(files::ReadAll(dir / "big.bin", kTestCap), (std::vector<uint8_t>{1, 2, 3}));
  // An empty file is a valid result and reads back as no bytes, without an error.
  files::WriteAll(dir / "big.bin", {});
  EXPECT_TRUE(files::ReadAll(dir / "big.bin", kTestCap).empty());
}

TEST_F(FilesTest, ExistsIsDirectoryAndDelete) {
  Touch("file");
  fs::create_directory(dir / "sub");
  EXPECT_TRUE(files::Exists(dir / "file"));
  EXPECT_TRUE(files::Exists(dir / "sub"));
  EXPECT_FALSE(files::Exists(dir / "none"));
  EXPECT_TRUE(files::IsDirectory(dir / "sub"));
  EXPECT_FALSE(files::IsDirectory(dir / "file"));

  EXPECT_TRUE(files::Delete(dir / "file"));
  EXPECT_FALSE(files::Exists(dir / "file"));
  EXPECT_FALSE(files::Delete(dir / "file")) << "missing";
  // The folder is empty, the case in which std::filesystem::remove would delete it.
  EXPECT_FALSE(files::Delete(dir / "sub")) << "folders are not deleted";
  EXPECT_TRUE(files::Exists(dir / "sub"));
}

// Error is named by the caller and Action deduced. The text is copied out before the exception is
// gone. An exception of another type is not caught here and fails the test.
template <typename Error, typename Action>
std::string MessageOf(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  // A text no real message equals, so an action that wrongly succeeds is seen in the failed
  // comparison.
  return "(no error)";
}

TEST_F(FilesTest, ErrorsNameTheFullPathAndTheSystemsReason) {
  const std::string full = dir.string();
  EXPECT_EQ(MessageOf<EFOpenError>([&] { files::ReadAll(dir / "missing.map", kTestCap); }),
            "Cannot open file \"" + full + "/missing.map\". " + std::strerror(ENOENT));
  // Linux lets a folder be opened for reading and fails only at the read, yet callers must still
  // get the open error with this reason.
  EXPECT_EQ(MessageOf<EFOpenError>([&] { files::ReadAll(dir, kTestCap); }),
            "Cannot open file \"" + full + "\". " + std::strerror(EISDIR));
  // The missing parent folder is not created on the way; the write fails instead.
  EXPECT_EQ(MessageOf<EFCreateError>([&] { files::WriteAll(dir / "no" / "x.tmp", {1}); }),
            "Cannot create file \"" + full + "/no/x.tmp\". " + std::strerror(ENOENT));
  EXPECT_EQ(MessageOf<EFCreateError>([&] { files::WriteAll(dir, {1}); }),
            "Cannot create file \"" + full + "\". " + std::strerror(EISDIR));

  // A relative name is reported as the full path.
  const fs::path previous = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the result is
  // compared and before the fixture removes this folder.
  fs::current_path(dir);
  const std::string relative =
      MessageOf<EFOpenError>([] { files::ReadAll("Map/none.map", kTestCap); });
  fs::current_path(previous);
  EXPECT_EQ(relative, "Cannot open file \"" + full + "/Map/none.map\". " + std::strerror(ENOENT));
}

TEST_F(FilesTest, WriteReplacingPutsTheNewFileInPlaceInOneStepAndNeverWritesThroughALink) {
  Touch("settings.conf", {1, 2, 3});
  const std::vector<uint8_t> bytes(100000, 7);
  // 100000 bytes over a file of 3: the content must be wholly the new one.
  files::WriteReplacing(dir / "settings.conf", bytes);
  EXPECT_EQ(files::ReadAll(dir / "settings.conf", kTestCap), bytes);
  // The file in place is a new one with permissions of its own, and its owner must still be able
  // to read it.
  EXPECT_EQ(fs::status(dir / "settings.conf").permissions() & fs::perms::owner_read,
            fs::perms::owner_read);

  // A link in the target's place is replaced, the file it pointed at left alone.
  Touch("elsewhere", {9});
  fs::create_symlink(dir / "elsewhere", dir / "linked.conf");
  files::WriteReplacing(dir / "linked.conf", std::vector<uint8_t>{5});
  EXPECT_FALSE(fs::is_symlink(dir / "linked.conf"));
  EXPECT_EQ(files::ReadAll(dir / "elsewhere", kTestCap), std::vector<uint8_t>{9});

  // A failure names the target and leaves nothing behind.
  EXPECT_EQ(MessageOf<EFCreateError>([&] { files::WriteReplacing(dir / "no" / "x.conf", bytes); }),
            "Cannot create file \"" + dir.string() + "/no/x.conf\". " + std::strerror(ENOENT));
  fs::create_directories(dir / "folder.conf");
  // A folder cannot be replaced by a file; this fails late, when the new content may already be
  // written, so the listing below matters most for this case.
  EXPECT_THROW(files::WriteReplacing(dir / "folder.conf", bytes), EFCreateError);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"elsewhere", "folder.conf", "linked.conf", "settings.conf"}));
}

// Two outcomes besides success are kept apart: a name already taken gives false, while a folder
// that does not exist throws.
TEST_F(FilesTest, CreateNewNeverReplacesWhatHasTheName) {
  const std::vector<uint8_t> bytes(50000, 3);
  EXPECT_TRUE(files::CreateNew(dir / "new.map", bytes));
  EXPECT_EQ(files::ReadAll(dir / "new.map", kTestCap), bytes);

  Touch("file.map", {1});
  Touch("target", {2});
  fs::create_symlink(dir / "target", dir / "link.map");
  // fs::exists follows links and would call this name free, but the link itself occupies it, so
  // CreateNew has to refuse.
  fs::create_symlink(dir / "gone", dir / "dangling.map");
  fs::create_directory(dir / "folder.map");
  for (const char* taken : {"new.map", "file.map", "link.map", "dangling.map", "folder.map"})
    EXPECT_FALSE(files::CreateNew(dir / taken, std::vector<uint8_t>{9})) << taken;
  // Being refused is not enough: the old content must be intact, also behind the link.
  EXPECT_EQ(files::ReadAll(dir / "new.map", kTestCap), bytes);
  EXPECT_EQ(files::ReadAll(dir / "file.map", kTestCap), std::vector<uint8_t>{1});
  EXPECT_EQ(files::ReadAll(dir / "target", kTestCap), std::vector<uint8_t>{2});
  EXPECT_FALSE(fs::exists(dir / "gone")) << "written through a dangling link";

  EXPECT_THROW(files::CreateNew(dir / "no" / "x.map", bytes), EFCreateError);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dangling.map", "file.map", "folder.map", "link.map",
                                             "new.map", "target"}))
      << "nothing left beside them";
}

TEST(FilesName, AsciiCaseFoldingLeavesOtherBytesAlone) {
  // '@' and '[' lie just outside A to Z, '`' and '{' just outside a to z, so a range off by one
  // would change them. The bytes of the other characters in UTF-8 are all above 127 and stay as
  // they are.
  EXPECT_EQ(files::AsciiLower("GameRes.DAT 砰砰屋 ÄZ@[`{"), "gameres.dat 砰砰屋 Äz@[`{");
  EXPECT_TRUE(files::EqualsIgnoreCase("MAP", "map"));
  // One is the start of the other, so the lengths have to be compared too.
  EXPECT_FALSE(files::EqualsIgnoreCase("map", "maps"));
  EXPECT_FALSE(files::EqualsIgnoreCase("Ä", "ä")) << "only ASCII letters fold";
}

TEST(FilesProgramDir, IsTheFolderOfTheRunningTestBinary) {
  const fs::path dir = files::ProgramDir();
  EXPECT_TRUE(fs::is_directory(dir));
  // Ties the test to the name of its binary: if the build target is renamed, this line has to
  // follow.
  EXPECT_TRUE(fs::exists(dir / "test-platform"));
}

}  // namespace
}  // namespace bb
