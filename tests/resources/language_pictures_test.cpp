// The pictures of the language shown: a language's archive stands its pictures in for the
// originals in the same items, switching back shows the originals again, and an archive that
// does not match the game's pictures changes nothing.
#include "resources/language_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resources/archive_writer.h"
#include "resources/errors.h"
#include "temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

struct TTestPicture {
  const char* Name;
  int32_t Width;
  uint32_t Colour;
};

void WriteArchive(const fs::path& path, const std::vector<TTestPicture>& pictures) {
  TPictureCollection list;
  for (const TTestPicture& made : pictures) {
    TPictureCollectionItem& item = list.Add();
    item.SetName(made.Name);
    item.Transparent = false;
    item.Picture.ClassName = "TDIB";
    item.Picture.BitCount = 24;
    item.Picture.Width = made.Width;
    item.Picture.Height = 10;
    item.Picture.Pixels.assign(size_t(made.Width) * 10, made.Colour);
  }
  fs::create_directories(path.parent_path());
  test::WriteFile(path, WritePackedArchive(list));
}

class LanguagePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's own: a title and a tile, both prepared as at start-up.
    for (const auto& [name, colour] :
         {std::pair{"title", 0x111111u}, std::pair{"tile", 0x222222u}}) {
      TPictureCollectionItem& item = collection.Add();
      item.SetName(name);
      item.Transparent = false;
      item.Picture.ClassName = "TDIB";
      item.Picture.BitCount = 24;
      item.Picture.Width = 20;
      item.Picture.Height = 10;
      item.Picture.Pixels.assign(200, colour);
      item.Prepare();
    }
  }

  uint32_t Colour(const char* name) { return collection.FindImage(name).Picture.Pixels.at(0); }

  test::TTempDir dir;
  TPictureCollection collection;
  TLanguagePictures pictures;
};

TEST_F(LanguagePicturesTest, ALanguageShowsItsPicturesInTheSameItemsAndBackAgain) {
  WriteArchive(dir / "Data" / "en" / "gameRes.Dat", {{"TITLE", 20, 0xabcdef}});
  WriteArchive(dir / "Data" / "fr" / "gameRes.Dat",
               {{"title", 20, 0x123456}, {"tile", 20, 0x654321}});
  const TPictureCollectionItem* title = &collection.FindImage("title");
  const uint64_t revision = title->Revision();

  pictures.Show(collection, dir.Path(), "en");
  EXPECT_EQ(pictures.Shown(), "en");
  EXPECT_EQ(&collection.FindImage("title"), title);
  EXPECT_EQ(Colour("title"), 0xabcdefu);
  EXPECT_EQ(Colour("tile"), 0x222222u);
  // Prepared again, so whatever was drawn from the old picture is known to be stale.
  EXPECT_TRUE(title->Prepared());
  EXPECT_NE(title->Revision(), revision);

  // From one language straight to another: nothing of the first stays.
  pictures.Show(collection, dir.Path(), "fr");
  EXPECT_EQ(Colour("title"), 0x123456u);
  EXPECT_EQ(Colour("tile"), 0x654321u);

  pictures.Show(collection, dir.Path(), "");
  EXPECT_EQ(pictures.Shown(), "");
  EXPECT_EQ(Colour("title"), 0x111111u);
  EXPECT_EQ(Colour("tile"), 0x222222u);
  EXPECT_EQ(collection.Count(), 2);
}

TEST_F(LanguagePicturesTest, ALanguageWithoutPicturesOfItsOwnShowsTheOriginals) {
  WriteArchive(dir / "Data" / "en" / "gameRes.Dat", {{"title", 20, 0xabcdef}});
  WriteArchive(dir / "Data" / "zh_CN" / "gameRes.Dat", {});
  pictures.Show(collection, dir.Path(), "en");
  for (const char* language : {"zh_CN", "de"}) {  // an archive of no pictures; no archive
    SCOPED_TRACE(language);
    pictures.Show(collection, dir.Path(), "en");
    pictures.Show(collection, dir.Path(), language);
    EXPECT_EQ(pictures.Shown(), language);
    EXPECT_EQ(Colour("title"), 0x111111u);
  }
}

TEST_F(LanguagePicturesTest, AnArchiveThatDoesNotMatchTheGamesPicturesChangesNothing) {
  const struct {
    const char* language;
    std::vector<TTestPicture> pictures;
    const char* message;
  } cases[] = {
      {"en", {{"title", 20, 0xabcdef}, {"tile", 21, 0xabcdef}}, "is 21x10, the game's is 20x10"},
      {"de", {{"title", 20, 0xabcdef}, {"banner", 20, 0xabcdef}}, "Image 'banner' not found"},
  };
  WriteArchive(dir / "Data" / "fr" / "gameRes.Dat", {{"title", 20, 0x123456}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    WriteArchive(dir / "Data" / c.language / "gameRes.Dat", c.pictures);
    pictures.Show(collection, dir.Path(), "fr");
    try {
      pictures.Show(collection, dir.Path(), c.language);
      ADD_FAILURE() << "no error";
    } catch (const EPictureCollectionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    // What was shown stays shown, whole.
    EXPECT_EQ(pictures.Shown(), "fr");
    EXPECT_EQ(Colour("title"), 0x123456u);
    EXPECT_EQ(Colour("tile"), 0x222222u);
  }
  // A damaged archive, and a name that could reach another folder.
  test::WriteFile(dir / "Data" / "en" / "gameRes.Dat", {1, 2, 3});
  EXPECT_ANY_THROW(pictures.Show(collection, dir.Path(), "en"));
  EXPECT_THROW(pictures.Show(collection, dir.Path(), "../en"), EPictureCollectionError);
  EXPECT_EQ(Colour("title"), 0x123456u);
}

}  // namespace
}  // namespace bb
