// Loading the game's archive at start-up: where it is looked for, what reaches the display, and
// the catalogue check.
#include "resources/load_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/headless_backend.h"
#include "resources/archive_preload.h"
#include "resources/archive_writer.h"
#include "resources/errors.h"
#include "resources/zlib_codec.h"
#include "temp_dir.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Fixture that writes packed archives into a temporary folder and loads them into a collection and
// a display on the headless backend. The display starts uninitialised, so a test that expects
// prepared items must call Initialize before LoadResources.
class LoadResourcesTest : public ::testing::Test {
 protected:
  LoadResourcesTest() : display(backend, fonts) {}

  // An archive with the given names, each a 80 x 40 picture of two 40 x 40 patterns in an
  // 8-bit palette with one colour of its own.
  static void WriteArchiveFile(const fs::path& path, std::initializer_list<const char*> names) {
    TPictureCollection list;
    // Each picture is a single flat colour, one step brighter than the last: 0x102030, then
    // 0x112131. Every image therefore brings exactly one new colour, and the slots it takes can be
    // told apart.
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
    // A filler the rebuilt table would not contain, so a test notices if the stored table survives
    // the load.
    list.ColorTable.fill(0x77);
    fs::create_directories(path.parent_path());
    test::WriteFile(path, WritePackedArchive(list));
  }

  // The display is constructed from the backend and the fonts, so both must be declared before it;
  // they are then also destroyed after it.
  THeadlessBackend backend;
  TBlankFontRenderer fonts;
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
  // An 80 x 40 picture cut into 40 x 40 patterns gives 2 x 1 = 2.
  EXPECT_EQ(collection.FindImage("tile").PatternTotal(), 2);
  // The table the archive carried is replaced by the one built from the pictures.
  EXPECT_EQ(collection.ColorTable[4 * 8 + 2], 0x10);
  // An entry is blue, green, red, reserved, so offset 2 is red. New colours start at slot 8:
  // 0x102030 goes there and 0x112131 takes slot 9, whose red is 0x11.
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
  // Plain auto makes this a copy, so the later comparison is with the palette as it was before the
  // load.
  const auto before = display.ColorTable();
  try {
    LoadResources(collection, display, dir.Path());
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" +
                                         (dir / "Data" / "gameRes.Dat").string() +
                                         "\". No such file or directory");
  }
  EXPECT_EQ(display.ColorTable(), before);
}

TEST_F(LoadResourcesTest, ReaderFailureRemovesTheTemporaryFileAndSkipsTheColourTable) {
  const fs::path archive = dir / "Data" / "gameRes.Dat";
  fs::create_directories(archive.parent_path());
  // The text is deflated so that unpacking succeeds and it is the archive reader that refuses it.
  // Plain bytes would already fail in the unpacking.
  test::WriteFile(archive, Deflate(test::Bytes("not an archive")));
  const auto before = display.ColorTable();
  EXPECT_THROW(LoadResources(collection, display, dir.Path()), EInvalidImage);
  EXPECT_FALSE(fs::exists(archive.string() + ".tmp"));
  EXPECT_EQ(display.ColorTable(), before);
}

// What a load left behind, to compare the two ways of loading.
struct TLoadOutcome {
  std::string Error;  // what() of what was thrown, empty without
  std::vector<std::string> Names;
  std::vector<bool> Prepared;
  TPictureCollection::TColorTable Table{};
  TPictureCollection::TColorTable DisplayTable{};
  bool TemporaryLeft = false;
  bool operator==(const TLoadOutcome&) const = default;
};

// Runs the load and then records the state whether or not it threw, so failed loads can be
// compared too. The dataDir argument is the folder that holds Data, not Data itself.
TLoadOutcome LoadInto(TPictureCollection& collection, TDisplay& display, const fs::path& dataDir,
                      const std::function<void()>& load) {
  TLoadOutcome outcome;
  try {
    load();
  } catch (const std::exception& e) {
    // The dynamic type goes in with the text, so two different exception classes with the same
    // message do not count as equal.
    outcome.Error = std::string(typeid(e).name()) + ": " + e.what();
  }
  for (int32_t i = 0; i < collection.Count(); ++i) {
    outcome.Names.push_back(collection.Item(i).Name());
    outcome.Prepared.push_back(collection.Item(i).Prepared());
  }
  outcome.Table = collection.ColorTable;
  outcome.DisplayTable = display.ColorTable();
  outcome.TemporaryLeft = fs::exists(dataDir / "Data" / "gameRes.Dat.tmp");
  return outcome;
}

TEST_F(LoadResourcesTest, APreloadedArchiveEndsAsLoadingItThenAndThere) {
  struct TCase {
    const char* What;
    std::function<void(const fs::path&)> Lay;
    bool Initialised;
  };
  const TCase cases[] = {
      {"an archive",
       [](const fs::path& root) {
         // The last two names differ only in letter case, which gives the lookup below a duplicate
         // to resolve.
         WriteArchiveFile(root / "Data" / "gameRes.Dat", {"title", "tile", "TILE"});
       },
       true},
      {"an archive before the display",
       [](const fs::path& root) { WriteArchiveFile(root / "Data" / "gameRes.Dat", {"title"}); },
       false},
      {"no archive", [](const fs::path&) {}, true},
      {"no archive inside",
       [](const fs::path& root) {
         fs::create_directories(root / "Data");
         test::WriteFile(root / "Data" / "gameRes.Dat", Deflate(test::Bytes("not an archive")));
       },
       true},
      {"no zlib stream",
       [](const fs::path& root) {
         fs::create_directories(root / "Data");
         test::WriteFile(root / "Data" / "gameRes.Dat", test::Bytes("plain bytes"));
       },
       true},
  };
  for (const TCase& c : cases) {
    test::TTempDir folder;
    const fs::path root = folder.Path();
    c.Lay(root);
    TLoadOutcome outcomes[2];
    // Pass 0 loads in place and pass 1 uses a preload, both from the same folder.
    for (int preloaded = 0; preloaded < 2; ++preloaded) {
      // Clears what the first pass may have left, so TemporaryLeft tells only about the pass being
      // run.
      fs::remove(root / "Data" / "gameRes.Dat.tmp");
      THeadlessBackend ownBackend;
      // Each pass gets a fresh display, otherwise the palette set by the first would hide a second
      // that sets none.
      TDisplay ownDisplay(ownBackend, fonts);
      if (c.Initialised) ownDisplay.Initialize();
      TPictureCollection loaded;
      // Gives both ways an old item to deal with; if only one of them kept it, the recorded names
      // would differ.
      loaded.Add().SetName("left from before");
      std::optional<TArchivePreload> preload;
      // This stands outside LoadInto, so an exception from the constructor would not be recorded
      // as an outcome. A preload that fails has to report it later, through LoadResources.
      if (preloaded) preload.emplace(root);
      outcomes[preloaded] = LoadInto(loaded, ownDisplay, root, [&] {
        LoadResources(loaded, ownDisplay, root, preload ? &*preload : nullptr);
      });
      if (preloaded) {
        // A preload is used up by the load that takes it, even when that load ends in an error.
        EXPECT_FALSE(preload->Available()) << c.What;
        // Of equal names the last still wins: the name index came along.
        if (outcomes[1].Error.empty() && loaded.Count() == 3) {
          // Only the first case has three items. Item 2 is "TILE", which must win over "tile" at
          // index 1.
          EXPECT_EQ(&loaded.FindImage("tile"), &loaded.Item(2));
        }
      }
    }
    // The preload leaves the collection alone on failure, where loading in place keeps what
    // was read so far: only the error and the display must agree then.
    if (!outcomes[0].Error.empty()) {
      EXPECT_EQ(outcomes[1].Error, outcomes[0].Error) << c.What;
      EXPECT_EQ(outcomes[1].DisplayTable, outcomes[0].DisplayTable) << c.What;
      EXPECT_EQ(outcomes[1].TemporaryLeft, outcomes[0].TemporaryLeft) << c.What;
    } else {
      // The in-place load succeeded here, so a preload that failed alone shows up as a difference
      // in Error.
      EXPECT_TRUE(outcomes[1] == outcomes[0]) << c.What;
    }
  }
}

TEST_F(LoadResourcesTest, APreloadOfAnotherFolderIsLeftAlone) {
  test::TTempDir other;
  TArchivePreload preload(other.Path());  // nothing there: its load fails, unseen
  WriteArchiveFile(dir / "Data" / "gameRes.Dat", {"title"});
  display.Initialize();
  LoadResources(collection, display, dir.Path(), &preload);
  // The one item can only come from this folder, as the preloaded one is empty.
  EXPECT_EQ(collection.Count(), 1);
  EXPECT_TRUE(preload.Available());
}

TEST(PictureCollectionAdoptTest, AdoptedItemsReportTheirNamesToTheirNewCollection) {
  TPictureCollection from, to;
  to.Add().SetName("old");
  from.Add().SetName("a");
  // This reference is used after Adopt, which relies on the items themselves changing owner rather
  // than being copied; the address check below confirms it.
  TPictureCollectionItem& b = from.Add();
  b.SetName("b");
  from.ColorTable.fill(9);
  to.Adopt(from);
  EXPECT_EQ(from.Count(), 0);
  // The old collection's name index must be emptied along with its items, or it would still lead
  // to an item it no longer owns.
  EXPECT_THROW(from.FindImage("a"), EPictureCollectionError);
  ASSERT_EQ(to.Count(), 2);
  EXPECT_THROW(to.FindImage("old"), EPictureCollectionError);
  EXPECT_EQ(&to.FindImage("B"), &b);
  EXPECT_EQ(to.ColorTable[5], 9);
  b.SetName("renamed");  // the index that hears of it is the new one
  EXPECT_EQ(&to.FindImage("renamed"), &b);
  EXPECT_THROW(to.FindImage("b"), EPictureCollectionError);
}

TEST_F(LoadResourcesTest, CatalogueCheckNamesTheFirstMissingImage) {
  // Items with a name and no picture are enough, since the check looks at names alone.
  for (const char* name : kImageCatalogue) collection.Add().SetName(name);
  EXPECT_NO_THROW(CheckCatalogue(collection));

  TPictureCollection partial;
  // Leaves out "dead" and stores "P" in lower case. Lookup ignores letter case, so "p" satisfies
  // the check and "dead" is the name reported.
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
