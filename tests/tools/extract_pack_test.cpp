// archive extract / pack: the manifest format, a round trip of pixels and properties, keying of
// art drawn with transparency, and manifest mistakes.
#include <gtest/gtest.h>

#include "resources/archive_writer.h"
#include "resources/picture_collection.h"
#include "tool_fixture.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

using nlohmann::json;
using test::ReadPngPixels;
using test::ReadText;
using test::ToolTest;
using test::WriteBytes;

// Runs the tool's archive commands on small archives and hand-written manifests and checks what
// they leave on disk. MakeArchive writes an archive straight from memory, so extract is tested
// without relying on pack. The later tests go the other way: they write PNGs and a manifest, pack
// them, then read the result back with extract, list or draw. Everything happens in the fixture's
// folder dir, and the tests compare its file listing or look for the output file to see that a
// command left nothing extra behind.
void WriteText(const fs::path& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class ExtractPackTest : public ToolTest {
 protected:
  // A 1-row PNG of the given 0xAARRGGBB pixels in the test's folder.
  void WriteRgbaPngFile(const std::string& name, const std::vector<uint32_t>& argb) {
    // The list becomes the single row, so an index in argb is also the pixel's x. The opaque
    // check's messages can be worked out from that.
    test::WriteRgbaPng(dir / name, int32_t(argb.size()), 1, argb);
  }

  // Three items for three cases: one with a picture and its properties set, one without a picture,
  // and one whose name clashes with the first. Returns the path of the archive written.
  fs::path MakeArchive() {
    TPictureCollection list;
    list.SetRootName("DXImageList1");
    // The item is filled in completely before the next Add, so no reference is used after the list
    // has grown.
    TPictureCollectionItem& tile = list.Add();
    tile.SetName("tile");
    tile.PatternWidth = 2;
    tile.PatternHeight = 1;
    tile.SkipWidth = 1;
    tile.Transparent = false;
    tile.SetTransparentColor(0xFF00FF);
    tile.Picture.Width = 5;
    tile.Picture.Height = 2;
    // Ten values for a picture of 5 by 2; the count must match Width times Height. The top byte is
    // 0 in each, as it is in the pixels read back from the extracted PNG.
    tile.Picture.Pixels = {1, 2, 3, 4, 5, 0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xFFFFFF};
    list.Add().SetName("empty/../name");  // no picture, a name unfit for a file
    TPictureCollectionItem& sysColour = list.Add();
    sysColour.SetName("Tile");  // same file name as "tile" ignoring case
    sysColour.SystemMemory = true;
    // The top bit is set, so this colour would turn negative as a signed 32-bit number. The
    // manifest has to give it as 4278190095.
    sysColour.SetTransparentColor(0xFF00000F);
    sysColour.Picture.Width = 1;
    sysColour.Picture.Height = 1;
    sysColour.Picture.Pixels = {0xABCDEF};
    const fs::path path = dir / "gameRes.Dat";
    WriteBytes(path, WritePackedArchive(list));
    return path;
  }
};

TEST_F(ExtractPackTest, ExtractWritesPngsAndTheManifest) {
  const fs::path archive = MakeArchive();
  const auto run = Run({"archive", "extract", archive.string(), (dir / "out").string()});
  // Stops the test here on failure, because the rest reads files that extract should have written.
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  const json manifest = json::parse(ReadText(dir / "out" / "manifest.json"));
  EXPECT_EQ(manifest["name"], "DXImageList1");
  // Must hold before the items are indexed: reading past the end of a const json array is
  // undefined.
  ASSERT_EQ(manifest["items"].size(), 3u);
  // The whole object is compared, so a missing key or an additional one fails as well. The key
  // colour 0xFF00FF appears in decimal, and skipHeight, which MakeArchive never sets, is written
  // out as 0.
  EXPECT_EQ(manifest["items"][0], json({{"name", "tile"},
                                        {"file", "tile.png"},
                                        {"patternWidth", 2},
                                        {"patternHeight", 1},
                                        {"skipWidth", 1},
                                        {"skipHeight", 0},
                                        {"transparent", false},
                                        {"transparentColor", 16711935},
                                        {"systemMemory", false}}));
  // An item without a picture keeps its place in the list, with null for the file.
  EXPECT_TRUE(manifest["items"][1]["file"].is_null());
  // The suffix keeps this picture from overwriting tile.png where file names ignore case.
  EXPECT_EQ(manifest["items"][2]["file"], "Tile-2.png");
  EXPECT_EQ(manifest["items"][2]["transparentColor"], 0xFF00000Fu);
  const auto png = ReadPngPixels(dir / "out" / "tile.png");
  EXPECT_EQ(png.Width, 5);
  EXPECT_EQ(png.Height, 2);
  EXPECT_EQ(png.Pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0x102030, 0x405060, 0x708090,
                                               0xA0B0C0, 0xFFFFFF}));
  // The exact listing also shows that the item without a picture left no file. Capitals sort
  // before small letters here.
  EXPECT_EQ(Listing(dir / "out"),
            (std::vector<std::string>{"Tile-2.png", "manifest.json", "tile.png"}));
  // The item name containing "/../" must not put anything beside the out folder.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"gameRes.Dat", "out"}));
}

// Extracts the archive to one, packs that into again.Dat and extracts it to two. Whatever pack
// loses or changes then shows as a difference between the two folders or the two lists.
TEST_F(ExtractPackTest, ExtractPackExtractRoundTrips) {
  const fs::path archive = MakeArchive();
  ASSERT_EQ(Run({"archive", "extract", archive.string(), (dir / "one").string()}).Exit, 0);
  const auto packed = Run(
      {"archive", "pack", (dir / "one" / "manifest.json").string(), (dir / "again.Dat").string()});
  ASSERT_EQ(packed.Exit, 0) << packed.Err;
  EXPECT_EQ(packed.Out, "");
  ASSERT_EQ(Run({"archive", "extract", (dir / "again.Dat").string(), (dir / "two").string()}).Exit,
            0);
  // Compared as text, not as parsed JSON, so the order of keys and the way numbers are written
  // must match too.
  EXPECT_EQ(ReadText(dir / "one" / "manifest.json"), ReadText(dir / "two" / "manifest.json"));
  for (const char* file : {"tile.png", "Tile-2.png"})
    EXPECT_EQ(ReadPngPixels(dir / "one" / file).Pixels, ReadPngPixels(dir / "two" / file).Pixels)
        << file;
  // The lists agree too (the colour table included).
  auto first = Json({"archive", "list", archive.string()});
  auto second = Json({"archive", "list", (dir / "again.Dat").string()});
  EXPECT_EQ(first["items"], second["items"]);
}

TEST_F(ExtractPackTest, PackKeysArtDrawnWithTransparency) {
  // Four pixels: see-through, half-opaque, opaque fuchsia, and opaque near-fuchsia that the
  // 16-bit display could not tell from fuchsia.
  WriteRgbaPngFile("keyed.png", {0x00123456, 0xC8102030, 0xFFFF00FF, 0xFFFA02FA});
  // The same four pixels as keyed.png, so any difference in the results comes from the manifest
  // entry.
  WriteRgbaPngFile("opaque.png", {0x00123456, 0xC8102030, 0xFFFF00FF, 0xFFFA02FA});
  // Both entries name the same key colour, once as clFuchsia and once as 16711935, which is
  // 0xFF00FF. The first leaves out "transparent" and so takes the default, true.
  WriteText(dir / "manifest.json", R"({"name": "", "items": [
      {"name": "keyed", "file": "keyed.png", "transparentColor": "clFuchsia"},
      {"name": "opaque", "file": "opaque.png", "transparentColor": 16711935, "transparent": false}]})");
  const auto run =
      Run({"archive", "pack", (dir / "manifest.json").string(), (dir / "a.Dat").string()});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  ASSERT_EQ(Run({"archive", "extract", (dir / "a.Dat").string(), (dir / "x").string()}).Exit, 0);
  // The see-through pixel becomes the key colour and the half-opaque one only loses its alpha. The
  // two opaque ones would match the key in 16 bits, so their green goes up by 4, one step of a
  // 6-bit channel: 0x00 becomes 0x04 and 0x02 becomes 0x06.
  EXPECT_EQ(ReadPngPixels(dir / "x" / "keyed.png").Pixels,
            (std::vector<uint32_t>{0xFF00FF, 0x102030, 0xFF04FF, 0xFA06FA}));
  // Drawn opaque, nothing vanishes, so nothing is moved.
  EXPECT_EQ(ReadPngPixels(dir / "x" / "opaque.png").Pixels,
            (std::vector<uint32_t>{0xFF00FF, 0x102030, 0xFF00FF, 0xFA02FA}));
  // What the game draws: the see-through pixel is gone, the others stay.
  ASSERT_EQ(
      Run({"archive", "draw", (dir / "a.Dat").string(), "keyed", "0", (dir / "d.png").string()})
          .Exit,
      0);
  // Same order as in keyed.png: index 0 was see-through, 2 was fuchsia and 3 near-fuchsia.
  const auto drawn = ReadPngPixels(dir / "d.png").Pixels;
  EXPECT_EQ(drawn[0], 0u);
  EXPECT_NE(drawn[2], 0u);
  EXPECT_NE(drawn[3], 0u);
}

// The art build's check: a picture drawn opaque may have no see-through pixel at all (a
// half-rendered SVG leaves one), a keyed picture may; each failure names the picture.
TEST_F(ExtractPackTest, CheckOpaqueFailsOnASeeThroughPixelOfAnOpaquePicture) {
  struct TCase {
    const char* what;
    std::vector<uint32_t> argb;
    bool transparent;
    std::string error;  // empty: packs
  };
  // Any alpha below 0xFF counts, not just 0: in the last case 0xFE and 0x80 give 2 of 3, the first
  // at x 0. The third case has its only clear pixel at the end, so x must be 2.
  const std::vector<TCase> cases = {
      {"opaque_all_solid", {0xFF123456, 0xFFFF00FF}, false, ""},
      {"keyed_see_through", {0x00123456, 0xFFFF00FF}, true, ""},
      {"opaque_one_clear",
       {0xFF123456, 0xFF123456, 0x00000000},
       false,
       "error: EInvalidGraphic: ground.png: the picture 'ground' is drawn opaque, but 1 of its 3 "
       "pixels are transparent (the first at x 2, y 0)\n"},
      {"opaque_nearly_solid",
       {0xFE123456, 0xFF123456, 0x80123456},
       false,
       "error: EInvalidGraphic: ground.png: the picture 'ground' is drawn opaque, but 2 of its 3 "
       "pixels are transparent (the first at x 0, y 0)\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An out.Dat left by a case that packed would make the exists check fail for a later case that
    // must not write one. Removing a file that isn't there is no error.
    fs::remove(dir / "out.Dat");
    WriteRgbaPngFile("ground.png", c.argb);
    WriteText(
        dir / "manifest.json",
        std::string(R"({"items": [{"name": "ground", "file": "ground.png", "transparent": )") +
            (c.transparent ? "true" : "false") + "}]}");
    const auto run = Run({"archive", "pack", (dir / "manifest.json").string(),
                          (dir / "out.Dat").string(), "--check-opaque"});
    // Compares all of stderr, so a case that packs must also print no warning.
    EXPECT_EQ(run.Err, c.error);
    EXPECT_EQ(run.Exit, c.error.empty() ? 0 : 1);
    EXPECT_EQ(fs::exists(dir / "out.Dat"), c.error.empty());
    // Without the check the same picture packs, its see-through pixels keyed.
    EXPECT_EQ(
        Run({"archive", "pack", (dir / "manifest.json").string(), (dir / "plain.Dat").string()})
            .Exit,
        0);
  }
}

TEST_F(ExtractPackTest, MissingKeysTakeTheArchiveDefaults) {
  WriteRgbaPngFile("a.png", {0xFF000000});
  // The second item is an empty object, so even its name is missing, and the manifest itself has
  // no name. Both names come out as empty strings.
  WriteText(dir / "manifest.json", R"({"items": [{"name": "a", "file": "a.png"}, {}]})");
  ASSERT_EQ(
      Run({"archive", "pack", (dir / "manifest.json").string(), (dir / "a.Dat").string()}).Exit, 0);
  const auto list = Json({"archive", "list", (dir / "a.Dat").string()});
  EXPECT_EQ(list["name"], "");
  const auto& item = list["items"][0];
  EXPECT_EQ(item["transparent"], true);
  EXPECT_EQ(item["transparentColor"], 0);
  EXPECT_EQ(item["systemMemory"], false);
  EXPECT_EQ(item["patternWidth"], 0);
  EXPECT_EQ(item["skipHeight"], 0);
  EXPECT_EQ(list["items"][1]["name"], "");
  EXPECT_TRUE(list["items"][1]["picture"].is_null());
}

TEST_F(ExtractPackTest, ManifestMistakesFailWithOneLineAndNoOutput) {
  WriteRgbaPngFile("a.png", {0xFF000000});
  // Each pair is a manifest and the start of its error line. The first seven fail on the manifest
  // itself: an unknown key, an unknown colour name, a fraction, a number above the 32-bit limit of
  // 2147483647, a number for a boolean, an object for the list, and JSON cut short. The next two
  // fail on the picture file: one is missing, the other exists but is no PNG.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"items": [{"name": "a", "colour": 3}]})", "error: EManifestError: "},
      {R"({"items": [{"name": "a", "transparentColor": "clPink"}]})", "error: EManifestError: "},
      {R"({"items": [{"name": "a", "patternWidth": 1.5}]})", "error: EManifestError: "},
      {R"({"items": [{"name": "a", "patternWidth": 3000000000}]})", "error: EManifestError: "},
      {R"({"items": [{"name": "a", "transparent": 1}]})", "error: EManifestError: "},
      {R"({"items": {}})", "error: EManifestError: "},
      {R"({"items": [)", "error: EManifestError: "},
      {R"({"items": [{"name": "a", "file": "missing.png"}]})", "error: EFOpenError: "},
      {R"({"items": [{"name": "a", "file": "manifest.json"}]})", "error: EInvalidGraphic: "},
      {R"({"name": "not a name", "items": []})",
       "error: EComponentError: ''not a name'' is not a valid component name\n"},
  };
  for (const auto& [text, error] : cases) {
    WriteText(dir / "manifest.json", text);
    const auto run =
        Run({"archive", "pack", (dir / "manifest.json").string(), (dir / "out.Dat").string()});
    EXPECT_EQ(run.Exit, 1) << text;
    EXPECT_EQ(run.Out, "");
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(run.Err.rfind(error, 0), 0u) << text << " -> " << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    // No case may create out.Dat, so it needs no removing between cases.
    EXPECT_FALSE(fs::exists(dir / "out.Dat"));
  }
}

}  // namespace
}  // namespace bb
