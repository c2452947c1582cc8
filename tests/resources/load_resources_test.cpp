// Loading the game's archive at start-up: where it is looked for, what reaches the display, and
// the catalogue check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/headless_backend.h"
#include "resources/archive_writer.h"
#include "resources/errors.h"
#include "resources/load_resources.h"
#include "resources/zlib_codec.h"
#include "temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

class TNoFont : public TFontRenderer {
 public:
  const TTextBitmap& Render(int32_t, std::string_view) override { return empty_; }
  size_t RasterisedCount() const override { return 0; }

 private:
  TTextBitmap empty_;
};

class LoadResourcesTest : public ::testing::Test {
 protected:
  LoadResourcesTest() : display(backend, fonts) {}

  // An archive with the given names, each a 80 x 40 picture of two 40 x 40 patterns in an
  // 8-bit palette with one colour of its own.
  void WriteArchiveFile(const fs::path& path, std::initializer_list<const char*> names) {
    TPictureCollection list;
    uint32_t colour = 0x102030;
    for (const char* name : names) {
      TPictureCollectionItem& item = list.Add();
      item.SetName(name);
      item.PatternWidth = item.PatternHeight = 40;
      item.Picture.Width = 80;
      item.Picture.Height = 40;
      item.Picture.Pixels.assign(80 * 40, colour);
      colour += 0x010101;
    }
    list.ColorTable.fill(0x77);
    fs::create_directories(path.parent_path());
    test::WriteFile(path, WritePackedArchive(list));
  }

  THeadlessBackend backend;
  TNoFont fonts;
  TDisplay display;
  test::TTempDir dir;
  TPictureCollection collection;
};

TEST_F(LoadResourcesTest, FindsTheArchiveIgnoringLetterCaseAndReachesTheDisplay) {
  WriteArchiveFile(dir / "data" / "GAMERES.DAT", {"title", "tile"});
  display.Initialize();
  LoadResources(collection, display, dir.Path());
  ASSERT_EQ(collection.Count(), 2);
  EXPECT_TRUE(collection.Item(0).Prepared());
  EXPECT_EQ(collection.FindImage("tile").PatternTotal(), 2);
  // The table the archive carried is replaced by the one built from the pictures.
  EXPECT_EQ(collection.ColorTable[4 * 8 + 2], 0x10);
  EXPECT_EQ(collection.ColorTable[4 * 9 + 2], 0x11);
  EXPECT_EQ(display.ColorTable(), collection.ColorTable);
  EXPECT_EQ(display.DefaultColorTable(), collection.ColorTable);
  EXPECT_FALSE(fs::exists(dir / "data" / "GAMERES.DAT.tmp"));
}

TEST_F(LoadResourcesTest, ItemsWaitForTheDisplayWhenItIsNotInitialised) {
  WriteArchiveFile(dir / "Data" / "gameRes.Dat", {"title"});
  LoadResources(collection, display, dir.Path());
  EXPECT_FALSE(collection.Item(0).Prepared());
}

TEST_F(LoadResourcesTest, MissingArchiveNamesTheFullPathAndLeavesThePaletteAlone) {
  display.Initialize();
  const auto before = display.ColorTable();
  try {
    LoadResources(collection, display, dir.Path());
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "Data" / "gameRes.Dat").string() + "\". No such file or directory");
  }
  EXPECT_EQ(display.ColorTable(), before);
}

TEST_F(LoadResourcesTest, ReaderFailureKeepsTheTemporaryFileAndSkipsTheColourTable) {
  const fs::path archive = dir / "Data" / "gameRes.Dat";
  fs::create_directories(archive.parent_path());
  test::WriteFile(archive, Deflate(test::Bytes("not an archive")));
  const auto before = display.ColorTable();
  EXPECT_THROW(LoadResources(collection, display, dir.Path()), EInvalidImage);
  EXPECT_TRUE(fs::exists(archive.string() + ".tmp"));
  EXPECT_EQ(display.ColorTable(), before);
}

TEST_F(LoadResourcesTest, CatalogueCheckNamesTheFirstMissingImage) {
  for (const char* name : kImageCatalogue) collection.Add().SetName(name);
  EXPECT_NO_THROW(CheckCatalogue(collection));

  TPictureCollection partial;
  for (const char* name : kImageCatalogue)
    if (std::string(name) != "dead") partial.Add().SetName(std::string(name) == "P" ? "p" : name);
  try {
    CheckCatalogue(partial);
    FAIL();
  } catch (const EPictureCollectionError& e) {
    EXPECT_STREQ(e.what(), "Image 'dead' not found");
  }
}

}  // namespace
}  // namespace bb
