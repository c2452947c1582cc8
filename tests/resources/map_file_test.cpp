/*
 * Checks how a level is turned into bytes and back, then how packed level files are found, listed
 * and loaded from a data folder. The byte tests work in memory: a grid and starts go through
 * SerializeMap, sometimes get a tail, and come back through ParseMap, MapMoreStarts or MapMusic.
 * The folder tests deflate such bytes into a temporary Map folder and load them from there. Where
 * a rule is about what survives a short or failed load, the targets hold old values beforehand, so
 * a kept field can be told from an overwritten one.
 */
#include "resources/map_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/errors.h"
#include "resources/errors.h"
#include "resources/level_text.h"
#include "resources/zlib_codec.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Braces evaluate left to right and the standard fixes the output of mt19937, so one seed gives
// the same grid on each call. Tests rely on this when they call it again instead of keeping a
// copy. Each draw is cut to its field, so a byte field keeps the low 8 bits.
TMapGrid RandomGrid(uint32_t seed) {
  std::mt19937 random(seed);
  TMapGrid grid{};
  for (auto& column : grid)
    for (TMapCell& cell : column)
      cell = {int32_t(random()), int32_t(random()), uint8_t(random()), uint8_t(random()),
              uint16_t(random())};
  return grid;
}

// Four different numbers, none of them zero, so zeroed input shows exactly which coordinate was
// overwritten and which was kept.
constexpr TStartPositions kOldStart = {TPoint{7, 8}, TPoint{9, 10}};

// ---- Bytes ----

TEST(MapBytes, SerializeThenParseGivesTheSameLevel) {
  const TMapGrid grid = RandomGrid(1);
  // Negative and extreme coordinates must survive with all 32 bits: 0x80000000 comes back as
  // -2147483648 and is not clamped to the grid.
  const TStartPositions start = {TPoint{-1, 40}, TPoint{560, int32_t(0x80000000u)}};
  const std::vector<uint8_t> bytes = SerializeMap(grid, start);
  ASSERT_EQ(bytes.size(), kMapFileBytes);
  TMapGrid parsed{};
  TStartPositions parsedStart{};
  ParseMap(bytes, parsed, parsedStart);
  EXPECT_EQ(parsed, grid);
  EXPECT_EQ(parsedStart, start);
}

// Where single bytes of the file land: column-major cells, little-endian fields.
TEST(MapBytes, ByteOffsetsLandInTheirFields) {
  struct Case {
    size_t offset;
    uint8_t value;
    int32_t column, row;
    TMapCell expected;
  };
  // The offsets follow from 12 bytes a cell and 13 cells a column, so byte 13 * 12 = 156 opens
  // column 1. Within a cell the two 32-bit fields start at 0 and 4, the byte fields are at 8 and
  // 9, and the 16-bit field is at 10. A 1 in byte 1 is therefore 1 << 8 = 256, and a 2 in byte 11
  // is 512.
  const Case cases[] = {
      {0, 3, 0, 0, {3, 0, 0, 0, 0}},
      {12, 4, 0, 1, {4, 0, 0, 0, 0}},   // below the top-left cell
      {156, 5, 1, 0, {5, 0, 0, 0, 0}},  // right of the top-left cell
      {1, 1, 0, 0, {256, 0, 0, 0, 0}},  // little-endian
      {4 + 3, 0x80, 0, 0, {0, int32_t(0x80000000u), 0, 0, 0}},
      {8, 7, 0, 0, {0, 0, 7, 0, 0}},
      {9, 1, 0, 0, {0, 0, 0, 1, 0}},
      {11, 2, 0, 0, {0, 0, 0, 0, 512}},
      {kMapGridBytes - 3, 9, 14, 12, {0, 0, 0, 9, 0}},  // the last cell's Breakable
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(kMapFileBytes, 0);
    bytes[c.offset] = c.value;
    TMapGrid grid{};
    TStartPositions start{};
    ParseMap(bytes, grid, start);
    TMapGrid expected{};
    expected[size_t(c.column)][size_t(c.row)] = c.expected;
    // Comparing the whole grid also catches a byte that lands in a second place.
    EXPECT_EQ(grid, expected) << "offset " << c.offset;
  }
}

// ParseMap overwrites only what the input reaches and leaves the rest of its targets as they were,
// even in the middle of a field.
TEST(MapBytes, ShortInputKeepsWhatItDoesNotReach) {
  const TMapGrid previous = RandomGrid(2);
  struct Case {
    size_t size;
    TStartPositions expectedStart;
  };
  // 2342 bytes end inside player one's x: its low half comes from the file (zero), the high
  // half is kept.
  const Case cases[] = {
      {0, kOldStart},
      {kMapGridBytes, kOldStart},
      {kMapGridBytes + 2, {TPoint{0, 8}, TPoint{9, 10}}},
      {kMapGridBytes + 8, {TPoint{0, 0}, TPoint{9, 10}}},
      {kMapFileBytes, {TPoint{0, 0}, TPoint{0, 0}}},
  };
  for (const Case& c : cases) {
    // Both targets are refilled for each size, or values left by the previous case would pass for
    // kept ones.
    TMapGrid grid = previous;
    TStartPositions start = kOldStart;
    std::vector<uint8_t> bytes(c.size, 0);
    ParseMap(bytes, grid, start);
    EXPECT_EQ(start, c.expectedStart) << c.size << " bytes";
    // The input is zero and the old grid random, so the grid equals an empty one only when all
    // 2340 of its bytes arrived.
    EXPECT_EQ(grid == TMapGrid{}, c.size >= kMapGridBytes) << c.size << " bytes";
  }
  TMapGrid grid = previous;
  TStartPositions start = kOldStart;
  // After 12 bytes for the first cell, 8 remain for the second and cover its two 32-bit fields.
  // Pushable sits at byte 8 of the cell, just past the end.
  const std::vector<uint8_t> oneCell(20, 0);  // the first cell and part of the second
  ParseMap(oneCell, grid, start);
  EXPECT_EQ(grid[0][0], TMapCell{});
  EXPECT_EQ(grid[0][1].Ground, 0);
  EXPECT_EQ(grid[0][1].Obstacle, 0);
  EXPECT_EQ(grid[0][1].Pushable, previous[0][1].Pushable);
  EXPECT_EQ(grid[0][2], previous[0][2]);
}

TEST(MapBytes, BytesPastTheLevelAreIgnored) {
  const TMapGrid grid = RandomGrid(3);
  const TStartPositions start = {TPoint{40, 80}, TPoint{520, 440}};
  std::vector<uint8_t> bytes = SerializeMap(grid, start);
  // Bytes of 0xFF would show up as -1 or 255 if they reached a field.
  bytes.resize(bytes.size() + 100, 0xFF);
  TMapGrid parsed{};
  TStartPositions parsedStart{};
  ParseMap(bytes, parsed, parsedStart);
  EXPECT_EQ(parsed, grid);
  EXPECT_EQ(parsedStart, start);
}

// What follows the first 2356 bytes: nothing, the music line, or the starts of players three
// and four (then perhaps the music line); anything else is a damaged level.
TEST(MapBytes, PlayersThreeAndFourStartRightAfterTheFirstTwo) {
  // Going through uint32_t shifts the two's complement pattern: 480 = 0x1E0 gives E0 01 00 00, and
  // -1 gives four FF bytes.
  auto int32s = [](std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t value : values)
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    return bytes;
  };
  auto text = [](const std::string& line) {
    return std::vector<uint8_t>(line.begin(), line.end());
  };
  auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<uint8_t> corners = int32s({560, 0, 0, 480});
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
    std::vector<TPoint> more;
    std::string music;
    const char* error;  // nullptr: reads
  };
  // Cells are 40 apart, so the last corner is 14 * 40 = 560 by 12 * 40 = 480, and 481 is already
  // off. Three coordinates make 2356 + 12 = 2368 bytes, 4 short of two points. The 20-letter theme
  // makes a tail of 6 + 20 + 1 = 27 bytes, more than two starts take, so length alone cannot
  // decide what the tail is.
  const Case cases[] = {
      {"a level for two", {}, {}, "", nullptr},
      {"for two with music", text("music night\n"), {}, "night", nullptr},
      {"a long theme is no start",
       text("music " + std::string(20, 'n') + "\n"),
       {},
       std::string(20, 'n'),
       nullptr},
      {"for four", corners, {{560, 0}, {0, 480}}, "", nullptr},
      {"for four with music",
       join(corners, text("music night\n")),
       {{560, 0}, {0, 480}},
       "night",
       nullptr},
      {"the grid's last corner", int32s({560, 480, 0, 0}), {{560, 480}, {0, 0}}, "", nullptr},
      {"short of start four",
       int32s({560, 0, 0}),
       {},
       "",
       "it holds 2368 bytes: starts 3 and 4 need 16 after the first 2356"},
      {"start 3 left of the grid",
       int32s({-1, 0, 0, 480}),
       {},
       "",
       "start 3 at -1 0 is off the grid"},
      {"start 4 below the grid",
       int32s({560, 0, 0, 481}),
       {},
       "",
       "start 4 at 0 481 is off the grid"},
      {"junk", std::vector<uint8_t>(20, 0xFF), {}, "", "start 3 at -1 -1 is off the grid"},
  };
  const TMapGrid grid = RandomGrid(20);
  const TStartPositions start = {TPoint{0, 0}, TPoint{560, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = join(SerializeMap(grid, start), c.tail);
    // This runs for the error cases too: MapMusic answers with an empty theme where MapMoreStarts
    // throws.
    EXPECT_EQ(MapMusic(bytes), c.music);
    if (c.error) {
      try {
        MapMoreStarts(bytes);
        // ADD_FAILURE lets the loop go on, where FAIL would return from the test and skip the
        // remaining cases.
        ADD_FAILURE() << "no error";
      } catch (const EMapError& error) {
        EXPECT_STREQ(error.what(), c.error);
      }
      continue;
    }
    EXPECT_EQ(MapMoreStarts(bytes), c.more);
    // What is read is written back the same, and the first two starts never move.
    EXPECT_EQ(SerializeMap(grid, start, c.music, c.more), bytes);
    TMapGrid parsed{};
    TStartPositions parsedStart{};
    ParseMap(bytes, parsed, parsedStart);
    EXPECT_EQ(parsedStart, start);
  }
}

TEST(MapBytes, OnlyTwoStartsOnTheGridAreWrittenForPlayersThreeAndFour) {
  // One start, three starts, an x past 560 and a negative y. The byte writer and the text writer
  // must refuse the same lists.
  const std::vector<std::vector<TPoint>> bad = {
      {{0, 0}}, {{0, 0}, {40, 40}, {80, 80}}, {{0, 0}, {600, 0}}, {{0, -40}, {0, 0}}};
  for (const auto& more : bad) {
    EXPECT_THROW(SerializeMap(TMapGrid{}, TStartPositions{}, {}, more), ERangeError);
    TLevel level;
    level.MoreStarts = more;
    EXPECT_THROW(LevelToText(level), ERangeError);
  }
}

// ---- Files ----

// A data folder of our own with a "Map" folder in it, removed afterwards.
class MapFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and data_ may take the
    // path only after the call.
    std::string pattern = (fs::temp_directory_path() / "bb-maps-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    data_ = pattern;
    maps_ = data_ / "Map";
    fs::create_directory(maps_);
  }
  void TearDown() override { fs::remove_all(data_); }

  void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The stream closes when it goes out of scope, so the file is complete before a test loads it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WritePacked(const std::string& name, const std::vector<uint8_t>& raw) {
    WriteFile(maps_ / name, Deflate(raw));
  }
  // Everything in the data folder, to see that no temporary file stays behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data_))
      names.push_back(fs::relative(entry.path(), data_).string());
    // Directory iteration has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path data_, maps_;
  TMapGrid grid_ = RandomGrid(4);  // what a previous load left
  TStartPositions start_ = kOldStart;
};

TEST_F(MapFolderTest, LoadsAWholeLevelAndLeavesNoTemporaryFile) {
  const TMapGrid grid = RandomGrid(5);
  const TStartPositions start = {TPoint{0, 0}, TPoint{560, 480}};
  WritePacked("Arena.map", SerializeMap(grid, start));
  LoadMap(data_, "Arena.map", grid_, start_);
  EXPECT_EQ(grid_, grid);
  EXPECT_EQ(start_, start);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Map", "Map/Arena.map"}));
}

TEST_F(MapFolderTest, ShortLevelsZeroTheGridAndKeepTheStart) {
  const TMapGrid grid = RandomGrid(6);
  std::vector<uint8_t> gridOnly = SerializeMap(grid, {});
  // SerializeMap writes the starts as well; cutting back to 2340 bytes leaves a grid alone.
  gridOnly.resize(kMapGridBytes);
  WritePacked("grid.map", gridOnly);
  LoadMap(data_, "grid.map", grid_, start_);
  EXPECT_EQ(grid_, grid);
  EXPECT_EQ(start_, kOldStart);

  // Unlike ParseMap, LoadMap does not keep the old grid: a level of no bytes gives a zero grid,
  // while the start stays.
  WritePacked("empty.map", {});
  LoadMap(data_, "empty.map", grid_, start_);
  EXPECT_EQ(grid_, TMapGrid{});
  EXPECT_EQ(start_, kOldStart);

  // The load above left the grid zero; without new contents the next check would pass even if
  // LoadMap touched nothing.
  grid_ = RandomGrid(7);
  WriteFile(maps_ / "zero.map", {});  // a packed file of no bytes at all is empty content
  LoadMap(data_, "zero.map", grid_, start_);
  EXPECT_EQ(grid_, TMapGrid{});
  EXPECT_EQ(start_, kOldStart);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"Map", "Map/empty.map", "Map/grid.map", "Map/zero.map"}));
}

TEST_F(MapFolderTest, MissingFileFailsNamingTheFullPathAndEmptiesTheGrid) {
  // The folder is given relative to the working directory, yet the message must show the full
  // path. Only its beginning is compared, so the text after it stays free.
  const fs::path relative = fs::relative(data_);
  try {
    LoadMap(relative, "Nowhere.map", grid_, start_);
    FAIL() << "no error";
  } catch (const EFOpenError& error) {
    const std::string expected = "Cannot open file \"" + (maps_ / "Nowhere.map").string() + "\". ";
    EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
  }
  EXPECT_EQ(grid_, TMapGrid{});
  EXPECT_EQ(start_, kOldStart);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Map"});
}

TEST_F(MapFolderTest, CorruptLevelsFailWithDecompressionError) {
  const std::vector<uint8_t> packed = Deflate(SerializeMap(RandomGrid(8), {}));
  // A zlib stream ends with an Adler-32 checksum of the raw data. Dropping the last byte leaves it
  // unfinished; flipping a bit there makes it disagree with data that unpacks well.
  std::vector<uint8_t> cut(packed.begin(), packed.end() - 1);
  std::vector<uint8_t> badChecksum = packed;
  badChecksum.back() ^= 1;
  // The first two bytes of a zlib stream, read as a big-endian number, must divide by 31. Here 'h'
  // 'e' is 0x6865 = 26725, which leaves 3, so the header already fails.
  const std::vector<uint8_t> notZlib = {'h', 'e', 'l', 'l', 'o'};
  for (const auto& bytes : {cut, badChecksum, notZlib}) {
    WriteFile(maps_ / "bad.map", bytes);
    grid_ = RandomGrid(9);
    try {
      LoadMap(data_, "bad.map", grid_, start_);
      FAIL() << "no error";
    } catch (const EDecompressionError& error) {
      EXPECT_STREQ(error.what(), "Error");
    }
    EXPECT_EQ(grid_, TMapGrid{});
    EXPECT_EQ(start_, kOldStart);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Map", "Map/bad.map"}));
  }
}

TEST_F(MapFolderTest, ALevelForFourOffersFourSeats) {
  TLevel level;
  level.Grid = RandomGrid(21);
  level.Start = {TPoint{0, 0}, TPoint{560, 480}};
  level.MoreStarts = {TPoint{560, 0}, TPoint{0, 480}};
  level.Music = "night";
  WritePacked("Four.map", SerializeLevel(level));
  const TLevel loaded = LoadLevelFile(maps_ / "Four.map");
  EXPECT_EQ(loaded, level);
  EXPECT_EQ(loaded.Seats(), 4);
  // The first two starts come before those in MoreStarts, so the order of the list is the order of
  // the players.
  EXPECT_EQ(loaded.Starts(), (std::vector<TPoint>{{0, 0}, {560, 480}, {560, 0}, {0, 480}}));
  EXPECT_EQ(ReadWholeLevel(Deflate(SerializeLevel(level))), level);

  // The same level as an older game reads it: the first 2356 bytes, two seats.
  WritePacked("Two.map", SerializeMap(level.Grid, level.Start));
  const TLevel two = LoadLevelFile(maps_ / "Two.map");
  EXPECT_EQ(two.Seats(), 2);
  EXPECT_EQ(two.Starts(), (std::vector<TPoint>{{0, 0}, {560, 480}}));
  EXPECT_EQ(two.Grid, level.Grid);
}

TEST_F(MapFolderTest, SpoiltStartsOfPlayersThreeAndFourChangeNothing) {
  std::vector<uint8_t> bytes = SerializeMap(RandomGrid(22), {TPoint{0, 0}, TPoint{560, 480}});
  // Sixteen bytes are just enough for two starts, so the length passes and the coordinates fail:
  // 0x7F7F7F7F is 2139062143. The damaged tail costs the whole level, so the grid ends up empty
  // although its own bytes are sound.
  bytes.resize(bytes.size() + 16, 0x7F);
  WritePacked("Bad.map", bytes);
  std::vector<TPoint> more = {TPoint{1, 2}};
  std::string music = "kept";
  try {
    LoadMapFile(maps_ / "Bad.map", grid_, start_, &music, &more);
    FAIL() << "no error";
  } catch (const EMapError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Level file \"" + (maps_ / "Bad.map").string() +
                  "\": start 3 at 2139062143 2139062143 is off the grid");
  }
  EXPECT_EQ(grid_, TMapGrid{});
  EXPECT_EQ(start_, kOldStart);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Map", "Map/Bad.map"}));
  EXPECT_THROW(ReadWholeLevel(Deflate(bytes)), EMapError);
}

TEST_F(MapFolderTest, FolderAndFileNamesIgnoreLetterCase) {
  fs::rename(maps_, data_ / "mAP");
  const TStartPositions start = {TPoint{40, 40}, TPoint{80, 80}};
  WriteFile(data_ / "mAP" / "forest.MAP", Deflate(SerializeMap(RandomGrid(10), start)));
  // The listing gives the spelling found on disk, while the load below asks with a different one.
  EXPECT_EQ(ListMapNames(data_), std::vector<std::string>{"forest"});
  LoadMap(data_, "Forest.map", grid_, start_);
  EXPECT_EQ(grid_, RandomGrid(10));
  EXPECT_EQ(start_, start);
}

TEST_F(MapFolderTest, ListsLevelFilesOnly) {
  WritePacked("b.map", {});
  WritePacked("a.map", {});
  WritePacked("x.y.map", {});
  WritePacked("Upper.MAP", {});
  WritePacked("notes.txt", {});
  WritePacked("map", {});
  WritePacked("a.map.tmp", {});
  fs::create_directory(maps_ / "c.map");
  fs::create_symlink("nowhere.map", maps_ / "dangling.map");
  // The order ignores case; a plain byte sort would put "Upper" first. Only the last extension is
  // stripped, so x.y.map gives x.y. The directory and the dangling link are left out although
  // their names fit.
  EXPECT_EQ(ListMapNames(data_), (std::vector<std::string>{"a", "b", "Upper", "x.y"}));

  // A listed name loads again with the extension put back.
  const TStartPositions start = {TPoint{40, 0}, TPoint{0, 40}};
  WritePacked("x.y.map", SerializeMap(RandomGrid(11), start));
  LoadMap(data_, "x.y" + std::string(kMapExtension), grid_, start_);
  EXPECT_EQ(start_, start);
}

TEST_F(MapFolderTest, ListsOnlyNamesThatCanBePlayedAndShowWhatTheFileIs) {
  // The limit counts bytes, not characters; these two names lie exactly on it and one past it.
  const std::string longest(kMaxLevelNameBytes, 'L'), tooLong(kMaxLevelNameBytes + 1, 'T');
  const struct {
    std::string name;  // the file is name + ".map"
    bool listed;
  } cases[] = {
      {"", false},               // ".map": no name at all
      {"迷宫 2", true},          // any drawn character
      {longest, true},           // "<name>.map.tmp" is still a file name
      {tooLong, false},          // its unpacked copy could not be made
      {"\u202Egnp.txt", false},  // a right-to-left override
      {"ab\u200Bcd", false},     // a zero-width space
      {"tab\there", false},      // a control character
      {"bad\xff", false},        // broken UTF-8
      {"\u2066isolate\u2069", false},
  };
  for (const auto& c : cases) WritePacked(c.name + ".map", SerializeMap(RandomGrid(12), {}));
  std::vector<std::string> expected;
  for (const auto& c : cases)
    if (c.listed) expected.push_back(c.name);
  // A byte sort suffices here: 'L' is 0x4C and the other listed name begins with a byte above
  // 0x7F, so ignoring case changes nothing.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListMapNames(data_), expected);
  for (const auto& c : cases) EXPECT_EQ(IsLevelName(c.name), c.listed) << c.name;
  // What is listed plays.
  for (const std::string& name : ListMapNames(data_))
    EXPECT_NO_THROW(LoadMap(data_, name + kMapExtension, grid_, start_)) << name;
}

TEST_F(MapFolderTest, EmptyOrMissingFolderListsNothing) {
  EXPECT_TRUE(ListMapNames(data_).empty());
  fs::remove(maps_);
  EXPECT_TRUE(ListMapNames(data_).empty());
}

TEST_F(MapFolderTest, LaterFoldersAddOnlyNewNames) {
  const fs::path extra = data_ / "extra";
  fs::create_directory(extra);
  WritePacked("Classic.map", {});
  WriteFile(extra / "CLASSIC.map", {});
  WriteFile(extra / "Bonus.map", {});
  // The order of the folders matters: Classic from the first hides CLASSIC from the second and
  // keeps its spelling. A missing folder adds nothing and is no error, and the merged list is
  // sorted as a whole.
  const fs::path folders[] = {maps_, extra, data_ / "missing"};
  EXPECT_EQ(ListMapNamesIn(folders), (std::vector<std::string>{"Bonus", "Classic"}));
}

}  // namespace
}  // namespace bb
