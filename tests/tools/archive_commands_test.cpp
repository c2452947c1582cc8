// archive list / find / draw against archives made with the game's own writer.
#include <gtest/gtest.h>

#include "platform/color.h"
#include "resources/archive_writer.h"
#include "resources/picture_collection.h"
#include "tool_fixture.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

using test::ReadPngPixels;
using test::ToolTest;
using test::WriteBytes;

// Builds a four-item archive with the game's writer, runs the tool's archive commands on it, and
// checks exit code, output, error text and the files left behind. The same list can be written
// packed or raw, which lets the tests read one form as if it were the other. Failing commands here
// exit with 1, and drawing errors must leave no PNG. The colours are shared by the picture data
// and the expected colour table and pixels.
constexpr uint32_t kFuchsia = 0xFF00FF, kTeal = 0x123456, kOrange = 0xF08020;

class ArchiveCommandsTest : public ToolTest {
 protected:
  // "flag": 2 patterns of 4 x 2 (left teal with a fuchsia corner, right orange), keyed on
  // fuchsia; "p" then "P" without pictures; "deep": 300 colours.
  fs::path MakeArchive(bool packed = true) {
    TPictureCollection list;
    list.SetRootName("Images");
    TPictureCollectionItem& flag = list.Add();
    flag.SetName("flag");
    flag.PatternWidth = 4;
    flag.PatternHeight = 2;
    flag.SetTransparentColor(0xFF00FF);
    // Two patterns of width 4 side by side in one 8 x 2 picture, so pattern 1 starts at x = 4.
    flag.Picture.Width = 8;
    flag.Picture.Height = 2;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x)
        flag.Picture.Pixels.push_back(x == 0 && y == 0 ? kFuchsia : x < 4 ? kTeal : kOrange);
    // Differs from the next item's name by case alone, which is what the find test needs.
    list.Add().SetName("p");
    TPictureCollectionItem& upper = list.Add();
    upper.SetName("P");
    upper.Transparent = false;
    upper.SkipWidth = 3;
    TPictureCollectionItem& deep = list.Add();
    deep.SetName("deep");
    deep.Picture.Width = 300;
    deep.Picture.Height = 1;
    // Multiplying by an odd number and keeping 24 bits never gives the same value twice here, so
    // these are 300 different colours. That is more than a table of 256 can hold, and the item is
    // stored with 24 bits per pixel instead of 8.
    for (uint32_t i = 0; i < 300; ++i) deep.Picture.Pixels.push_back(i * 0x010101 & 0xFFFFFF);
    const fs::path path = dir / (packed ? "gameRes.Dat" : "raw.arc");
    WriteBytes(path, packed ? WritePackedArchive(list) : WriteArchive(list));
    return path;
  }
};

TEST_F(ArchiveCommandsTest, ListShowsEveryItemAndTheColourTable) {
  const fs::path archive = MakeArchive();
  const auto json = Json({"archive", "list", archive.string()});
  EXPECT_EQ(json["name"], "Images");
  ASSERT_EQ(json["items"].size(), 4u);
  const auto& flag = json["items"][0];
  EXPECT_EQ(flag["index"], 0);
  EXPECT_EQ(flag["name"], "flag");
  EXPECT_EQ(flag["picture"], "TDIB");
  // The stored picture's size (two patterns side by side), then one pattern's.
  EXPECT_EQ(flag["width"], 8);
  EXPECT_EQ(flag["height"], 2);
  EXPECT_EQ(flag["bitCount"], 8);
  EXPECT_EQ(flag["itemWidth"], 4);
  EXPECT_EQ(flag["itemHeight"], 2);
  EXPECT_EQ(flag["patternWidth"], 4);
  EXPECT_EQ(flag["patternHeight"], 2);
  EXPECT_EQ(flag["skipWidth"], 0);
  EXPECT_EQ(flag["transparent"], true);
  EXPECT_EQ(flag["transparentColor"], 16711935);
  EXPECT_EQ(flag["systemMemory"], false);
  // 8 / 4 across times 2 / 2 down gives 2 patterns.
  EXPECT_EQ(flag["patternTotal"], 2);
  const auto& upper = json["items"][2];
  // An item without a picture is still listed, with null and zeros for the picture's fields and
  // its own settings kept.
  EXPECT_TRUE(upper["picture"].is_null());
  EXPECT_EQ(upper["width"], 0);
  EXPECT_EQ(upper["height"], 0);
  EXPECT_EQ(upper["bitCount"], 0);
  EXPECT_EQ(upper["patternTotal"], 0);
  EXPECT_EQ(upper["skipWidth"], 3);
  EXPECT_EQ(upper["transparent"], false);
  EXPECT_EQ(json["items"][3]["width"], 300);
  EXPECT_EQ(json["items"][3]["bitCount"], 24);

  const auto& table = json["colorTable"];
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[1], nlohmann::json({128, 0, 0}));
  // Fuchsia is the flag's first pixel but already has entry 253, so teal takes the first of these
  // entries and orange the next.
  EXPECT_EQ(table[8], nlohmann::json({0x12, 0x34, 0x56}));  // the flag's colours, first met first
  EXPECT_EQ(table[9], nlohmann::json({0xF0, 0x80, 0x20}));
  EXPECT_EQ(table[253], nlohmann::json({255, 0, 255}));
  // Read through the game's protocol, which cleans up after itself.
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"gameRes.Dat"});
}

TEST_F(ArchiveCommandsTest, RawArchivesAndBrokenOnes) {
  const fs::path raw = MakeArchive(false);
  EXPECT_EQ(Json({"archive", "list", raw.string(), "--raw"})["items"].size(), 4u);
  // The same bytes are no packed file.
  auto run = Run({"archive", "list", raw.string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "error: EDecompressionError: Error\n");

  std::vector<uint8_t> broken = test::ReadBytes(raw);
  // Cutting 40 bytes off the end makes the reader run out of data inside the item list, and the
  // error names the property it was reading.
  broken.resize(broken.size() - 40);
  WriteBytes(dir / "broken.arc", broken);
  run = Run({"archive", "list", (dir / "broken.arc").string(), "--raw"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("error: EReadError: Error reading Images.List: ", 0), 0u) << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1);
}

TEST_F(ArchiveCommandsTest, FindAnswersWithTheLastOfEqualNames) {
  const fs::path archive = MakeArchive();
  // Names compare without case, so "p" matches items 1 and 2 and the later one wins, although item
  // 1 is spelled exactly like the query.
  const auto json = Json({"archive", "find", archive.string(), "p"});
  EXPECT_EQ(json, nlohmann::json({{"index", 2}, {"name", "P"}}));
  EXPECT_EQ(Json({"archive", "find", archive.string(), "FLAG"})["index"], 0);
  const auto run = Run({"archive", "find", archive.string(), "dead"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "error: EPictureCollectionError: Image 'dead' not found\n");
}

TEST_F(ArchiveCommandsTest, DrawShowsOnePatternOnBlackThroughTheSixteenBitDisplay) {
  const fs::path archive = MakeArchive();
  auto run = Run({"archive", "draw", archive.string(), "flag", "0", (dir / "p0.png").string()});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  auto png = ReadPngPixels(dir / "p0.png");
  EXPECT_EQ(png.Width, 4);
  EXPECT_EQ(png.Height, 2);
  // The drawn colour passes through 5, 6 and 5 bits and back, so the expected value takes the same
  // path instead of using 0x123456 directly.
  const TRGB8 t = FromRGB565(ToRGB565(0x12, 0x34, 0x56));
  const uint32_t teal = (uint32_t(t.R) << 16) | (uint32_t(t.G) << 8) | t.B;
  // The first pixel is fuchsia, the item's key, so the black background shows there.
  EXPECT_EQ(png.Pixels, (std::vector<uint32_t>{0, teal, teal, teal, teal, teal, teal, teal}));
  ASSERT_EQ(Run({"archive", "draw", archive.string(), "flag", "1", (dir / "p1.png").string()}).Exit,
            0);
  const TRGB8 o = FromRGB565(ToRGB565(0xF0, 0x80, 0x20));
  EXPECT_EQ(ReadPngPixels(dir / "p1.png").Pixels[0],
            (uint32_t(o.R) << 16) | (uint32_t(o.G) << 8) | o.B);

  // The flag has patterns 0 and 1, so 2 is the first index past the end and -1 lies just below the
  // start.
  for (const char* pattern : {"2", "-1"}) {
    run = Run({"archive", "draw", archive.string(), "flag", pattern, (dir / "bad.png").string()});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err.rfind("error: ERangeError: ", 0), 0u) << run.Err;
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
  }
  // Without a picture there are no patterns, so even pattern 0 fails.
  run = Run({"archive", "draw", archive.string(), "P", "0", (dir / "none.png").string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_FALSE(fs::exists(dir / "none.png"));
}

}  // namespace
}  // namespace bb
