// map build / map text / map show / maps, run as the built tool.
#include <gtest/gtest.h>

#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "tool_fixture.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

using nlohmann::json;
using test::ReadBytes;
using test::ReadText;
using test::ToolTest;
using test::WriteBytes;

// Grass with a pushable box at column 2, row 1 and tall grass at column 0, row 3; the starts
// at cells (0, 0) and (14, 12).
const char* const kSource =
    "legend:\n"
    ". ground 1\n"
    "P ground 2 obstacle 2 breakable pushable\n"
    "* ground 1 obstacle 5\n"
    "1 ground 1 start 1\n"
    "2 ground 1 start 2\n"
    "grid:\n"
    "1..............\n"
    "..P............\n"
    "...............\n"
    "*..............\n"
    "...............\n"
    "...............\n"
    "...............\n"
    "...............\n"
    "...............\n"
    "...............\n"
    "...............\n"
    "...............\n"
    "..............2\n";

// The tests write levels into dir as text or as bytes, run the map commands on them, and use the
// map and zlib functions directly where they need the level's bytes without going through the
// tool.
class MapToolTest : public ToolTest {
 protected:
  void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(MapToolTest, BuildThenShowGivesTheGridColumnByColumn) {
  WriteText(dir / "level.txt", kSource);
  const auto built =
      Run({"map", "build", (dir / "level.txt").string(), (dir / "Level.map").string()});
  ASSERT_EQ(built.Exit, 0) << built.Err;
  EXPECT_EQ(built.Out, "");
  // Building must leave its source file untouched.
  EXPECT_EQ(ReadText(dir / "level.txt"), kSource);

  const json shown = Json({"map", "show", (dir / "Level.map").string()});
  // The grid is indexed by column, then row: 15 columns of 13 cells. The source text is written
  // row by row, so the box in the third place of the second row is grid[2][1].
  ASSERT_EQ(shown["grid"].size(), 15u);
  for (const json& column : shown["grid"]) ASSERT_EQ(column.size(), 13u);
  EXPECT_EQ(shown["grid"][2][1],
            (json{{"ground", 2}, {"obstacle", 2}, {"pushable", 1}, {"breakable", 1}}));
  EXPECT_EQ(shown["grid"][0][3],
            (json{{"ground", 1}, {"obstacle", 5}, {"pushable", 0}, {"breakable", 0}}));
  // The mirror image of the box's cell. It must be empty, so a grid with columns and rows swapped
  // would fail here.
  EXPECT_EQ(shown["grid"][1][2]["obstacle"], 0);
  // Starts are in pixels, 40 to a cell: cell (14, 12) is (560, 480).
  EXPECT_EQ(shown["start"], json::parse("[[0, 0], [560, 480]]"));
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"Level.map", "level.txt"}));

  // The same level from its inflated bytes.
  TMapGrid grid{};
  TStartPositions start{};
  // A .map file is the compressed form of the level bytes. Written out uncompressed, the same
  // level must show the same with --raw.
  ParseMap(Inflate(ReadBytes(dir / "Level.map")), grid, start);
  WriteBytes(dir / "raw.bin", SerializeMap(grid, start));
  EXPECT_EQ(Json({"map", "show", (dir / "raw.bin").string(), "--raw"}), shown);
}

TEST_F(MapToolTest, ShortLevelsShowStartsAtTheOrigin) {
  // Just the grid, with no start positions after it.
  std::vector<uint8_t> gridOnly(kMapGridBytes, 0);
  // The cells are stored column after column. A column takes 13 cells of 12 bytes, so column 1
  // begins at byte 156.
  gridOnly[156] = 3;  // column 1, row 0: ground 3
  WriteBytes(dir / "short.map", Deflate(gridOnly));
  const json shown = Json({"map", "show", (dir / "short.map").string()});
  EXPECT_EQ(shown["grid"][1][0]["ground"], 3);
  EXPECT_EQ(shown["grid"][0][1]["ground"], 0);
  EXPECT_EQ(shown["start"], json::parse("[[0, 0], [0, 0]]"));
  // A file of no bytes at all, not even a compressed stream, still shows as a level of zeros.
  WriteBytes(dir / "empty.map", {});
  EXPECT_EQ(Json({"map", "show", (dir / "empty.map").string()})["grid"][14][12]["ground"], 0);
}

TEST_F(MapToolTest, TextAndBuildRoundTrip) {
  // Our own levels and a level with odd values that the text form must carry over exactly.
  std::vector<fs::path> sources;
  // CMakeLists.txt has the same extension as the levels, so it is left out by name.
  for (const auto& entry : fs::directory_iterator(fs::path(BB_SOURCE_DIR) / "assets" / "maps"))
    if (entry.path().extension() == ".txt" && entry.path().filename() != "CMakeLists.txt")
      sources.push_back(entry.path());
  // Without this, an empty folder would leave the loop almost nothing to check and the test would
  // still pass.
  ASSERT_GE(sources.size(), 6u);
  TMapGrid odd{};
  odd[3][4] = {-7, 123456, 9, 200, 77};
  // The first start is negative in y and isn't on a multiple of 40, so the text form can't round
  // it to a cell.
  WriteBytes(dir / "odd.bin", SerializeMap(odd, {TPoint{13, -2}, TPoint{560, 480}}));
  WriteBytes(dir / "odd.map", Deflate(ReadBytes(dir / "odd.bin")));
  const auto oddText = Run({"map", "text", (dir / "odd.map").string()});
  ASSERT_EQ(oddText.Exit, 0) << oddText.Err;
  WriteText(dir / "odd.txt", oddText.Out);
  // Must stay the last source: the check after the loop expects first.map to hold the odd level.
  sources.push_back(dir / "odd.txt");

  for (const fs::path& source : sources) {
    SCOPED_TRACE(source.string());
    const fs::path first = dir / "first.map", second = dir / "second.map", text = dir / "again.txt";
    ASSERT_EQ(Run({"map", "build", source.string(), first.string()}).Exit, 0);
    const auto printed = Run({"map", "text", first.string()});
    ASSERT_EQ(printed.Exit, 0) << printed.Err;
    WriteText(text, printed.Out);
    ASSERT_EQ(Run({"map", "build", text.string(), second.string()}).Exit, 0);
    // Compares the level bytes, not the compressed files, whose exact form doesn't matter here.
    EXPECT_EQ(Inflate(ReadBytes(first)), Inflate(ReadBytes(second)));
    EXPECT_EQ(Json({"map", "show", first.string()}), Json({"map", "show", second.string()}));
  }
  // The loop only compares two builds with each other. This compares the odd level with the bytes
  // it was first written from, so a value lost in the first printing is caught too.
  EXPECT_EQ(Inflate(ReadBytes(dir / "first.map")), ReadBytes(dir / "odd.bin"));
}

// kSource with starts 3 and 4 in the other corners: four seats that show, print and check.
TEST_F(MapToolTest, StartsThreeAndFourAreBuiltShownAndChecked) {
  std::string four = kSource;
  // The 19 characters replaced are the whole legend line with its line end. The grid rows below
  // are swapped for others of the same 15 characters, so the grid keeps its width.
  four.replace(four.find("2 ground 1 start 2\n"), 19,
               "2 ground 1 start 2\n3 ground 1 start 3\n4 ground 1 start 4\n");
  four.replace(four.find("1.............."), 15, "1.............3");
  four.replace(four.find("..............2"), 15, "4.............2");
  WriteText(dir / "four.txt", four);
  ASSERT_EQ(Run({"map", "build", (dir / "four.txt").string(), (dir / "Four.map").string()}).Exit,
            0);
  const json shown = Json({"map", "show", (dir / "Four.map").string()});
  // Starts are listed by number, not by place: start 3 is the top right corner at (560, 0), start
  // 4 the bottom left at (0, 480).
  EXPECT_EQ(shown["start"], json::parse("[[0, 0], [560, 480], [560, 0], [0, 480]]"));
  EXPECT_EQ(shown["seats"], 4);
  // With --text the command reads the source text itself, and must show the same as the built map.
  EXPECT_EQ(Json({"map", "show", (dir / "four.txt").string(), "--text"}), shown);
  const auto text = Run({"map", "text", (dir / "Four.map").string()});
  ASSERT_EQ(text.Exit, 0) << text.Err;
  EXPECT_NE(text.Out.find("\n1.............3\n"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("\n4.............2\n"), std::string::npos) << text.Out;
  EXPECT_EQ(Inflate(ReadBytes(dir / "Four.map")).size(), kMapFourSeatBytes);

  // The pushable box and the tall grass stand nearer start 1 than the others: unfair.
  const auto unfair = Run({"map", "check", (dir / "Four.map").string()});
  EXPECT_EQ(unfair.Exit, 1);
  EXPECT_EQ(unfair.Out, "");
  EXPECT_EQ(unfair.Err,
            "error: EMapError: the starts are not fair: start 2 has room 10, start 1 has 9; "
            "start 3 has room 10, start 1 has 9; start 4 has room 10, start 1 has 9\n");
  // With the box and the grass gone the corners are alike. The search finds the box in the grid,
  // not in the legend, because there no dots stand before the P.
  four.replace(four.find("..P"), 3, "...");
  four.replace(four.find("*.............."), 15, "...............");
  WriteText(dir / "fair.txt", four);
  const json fair = Json({"map", "check", (dir / "fair.txt").string(), "--text"});
  EXPECT_EQ(fair["seats"], 4);
  EXPECT_EQ(fair["starts"][2], (json{{"cell", {14, 0}}, {"room", 10}, {"rival", 12}}));
  for (const json& start : fair["starts"]) {
    // Starts in the same column are 12 rows apart and those in the same row 14 columns, and rival
    // is 12 for each.
    EXPECT_EQ(start["room"], 10);
    EXPECT_EQ(start["rival"], 12);
  }
}

TEST_F(MapToolTest, FailuresPrintOneLineAndWriteNothing) {
  std::string bad = kSource;
  bad.replace(bad.find("..P"), 3, "..x");
  WriteText(dir / "bad.txt", bad);
  // Three bytes can't hold a whole zlib stream, whose header and checksum alone take six.
  WriteBytes(dir / "cut.map", {0x78, 0x9C, 0x01});
  struct Case {
    std::vector<std::string> args;
    std::string error;  // the start of the one line on stderr
  };
  // The missing-file errors are given only as far as the quoted path, so the text after it is left
  // unchecked. The others end in a line end and so are compared in full.
  const Case cases[] = {
      {{"map", "build", (dir / "bad.txt").string(), (dir / "out.map").string()},
       "error: ELevelTextError: line 9, column 3: unknown cell character 'x'\n"},
      {{"map", "build", (dir / "missing.txt").string(), (dir / "out.map").string()},
       "error: EFOpenError: Cannot open file \"" + (dir / "missing.txt").string() + "\". "},
      {{"map", "show", (dir / "missing.map").string()},
       "error: EFOpenError: Cannot open file \"" + (dir / "missing.map").string() + "\". "},
      {{"map", "show", (dir / "cut.map").string()}, "error: EDecompressionError: Error\n"},
      {{"map", "text", (dir / "cut.map").string()}, "error: EDecompressionError: Error\n"},
  };
  for (const Case& c : cases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.Exit, 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.substr(0, c.error.size()), c.error);
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  // Shows that no out.map was left, not even a partial one.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"bad.txt", "cut.map"}));

  // Mistakes in the command line exit with 2, where a failure on a file exits with 1: no output
  // path, no map, an unknown option, and no folder.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"map", "build", (dir / "bad.txt").string()},
                                             {"map", "show"},
                                             {"map", "show", (dir / "cut.map").string(), "--fast"},
                                             {"maps"}}) {
    EXPECT_EQ(Run(args).Exit, 2) << ::testing::PrintToString(args);
  }
}

TEST_F(MapToolTest, MapsListsTheLevelFolder) {
  // The folder has no MAP inside yet, which gives an empty list and not an error.
  EXPECT_EQ(Json({"maps", dir.string()}), json::array());
  fs::create_directory(dir / "MAP");
  // The extension counts in either case, and only the last one is cut off, so x.y.map is listed as
  // x.y. The files are empty, which doesn't keep them out of the list.
  for (const char* name : {"b.map", "a.MAP", "x.y.map", "notes.txt"})
    WriteBytes(dir / "MAP" / name, {});
  // A folder named like a level must not be listed.
  fs::create_directory(dir / "MAP" / "c.map");
  EXPECT_EQ(Json({"maps", dir.string()}), json::parse(R"(["a", "b", "x.y"])"));
}

}  // namespace
}  // namespace bb
