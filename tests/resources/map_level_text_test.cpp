/*
 * Checks the text form of a level: reading it into cells, starts and theme, the exact message for
 * a mistake, and the way back to text and to file bytes. Many tests take one small valid source,
 * change or append lines, join them and parse the result. The expected messages carry line and
 * column, so they depend on that source having 21 lines, which makes the first appended line
 * number 22. The round-trip tests compare the parsed level, the rewritten text and the file bytes
 * with what they started from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "resources/level_text.h"
#include "resources/map_file.h"

namespace bb {
namespace {

// A small valid source: grass everywhere, a pillar, a pushable box, tall grass, the starts in
// opposite corners. Line numbers: legend entries on 2 to 7, "grid:" on 8, rows on 9 to 21.
std::vector<std::string> BaseLines() {
  // Line n sits at index n - 1: player two's entry is lines[6], "grid:" is lines[7] and the first
  // row is lines[8]. Tests edit by these indices, so adding or removing a line here also shifts
  // the expected messages.
  return {
      "legend:",
      ". ground 1",
      "# ground 1 obstacle 1       ; pillar",
      "P ground 2 obstacle 2 pushable breakable",
      "* ground 1 obstacle 5 breakable 3",
      "1 ground 1 start 1",
      "2 ground 7 start 2",
      "grid:",
      "1..............",
      ".#.............",
      "..P............  ; a box",
      "...*...........",
      "...............",
      "...............",
      "...............",
      "...............",
      "...............",
      "...............",
      "...............",
      "...............",
      "..............2",
  };
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(LevelText, ReadsCellsAndStarts) {
  const TLevel level = ParseLevelText(Join(BaseLines()));
  EXPECT_EQ(level.Grid[0][0], (TMapCell{1, 0, 0, 0, 0}));
  EXPECT_EQ(level.Grid[1][1], (TMapCell{1, 1, 0, 0, 0}));
  // A bare "pushable" or "breakable" counts as 1, while "breakable 3" in the next check gives 3.
  // Attributes that the legend does not name stay 0.
  EXPECT_EQ(level.Grid[2][2], (TMapCell{2, 2, 1, 1, 0}));
  EXPECT_EQ(level.Grid[3][3], (TMapCell{1, 5, 0, 3, 0}));
  EXPECT_EQ(level.Grid[14][12], (TMapCell{7, 0, 0, 0, 0}));
  // A start set by the legend is the corner of its cell, at 40 units a column or row: the 2 in
  // column 14, row 12 gives 14 * 40 = 560 and 12 * 40 = 480.
  EXPECT_EQ(level.Start, (TStartPositions{TPoint{0, 0}, TPoint{560, 480}}));
}

TEST(LevelText, AcceptsCommentsBlankLinesCrLfAndExtras) {
  std::vector<std::string> lines = BaseLines();
  // This edit has to come before the inserts, which shift the index of the lines behind them.
  lines[6] = "2 ground 7";  // player two's start comes from an extra line instead
  lines.insert(lines.begin() + 2, "");
  lines.insert(lines.begin(), {"; A test level", "", "   ; indented comment"});
  lines.push_back("");
  // The first two starts may lie off the grid; starts 3 and 4 may not.
  lines.push_back("start 2 at -5 1000   ; off the grid");
  lines.push_back("; the corner, spelt out");
  // This line replaces the ground 7 that the legend gave the corner. The value 513 = 2 * 256 + 1
  // needs both bytes of the last field.
  lines.push_back("cell 14 12 ground 3 obstacle -1 reserved 513");
  // A UTF-8 byte order mark in front and CRLF line ends must not reach the parsed content;
  // otherwise the first comment or the row lengths would be wrong.
  std::string text = "\xEF\xBB\xBF";
  for (const std::string& line : lines) text += line + "\r\n";
  const TLevel level = ParseLevelText(text);
  EXPECT_EQ(level.Start, (TStartPositions{TPoint{0, 0}, TPoint{-5, 1000}}));
  EXPECT_EQ(level.Grid[14][12], (TMapCell{3, -1, 0, 0, 513}));
  EXPECT_EQ(level.Grid[2][2], (TMapCell{2, 2, 1, 1, 0}));
}

struct ErrorCase {
  const char* what;
  int line;  // the line to replace (1-based), or 0 to append
  const char* replacement;
  const char* message;
};

class LevelTextErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LevelTextErrors, NameLineAndColumn) {
  const ErrorCase& c = GetParam();
  std::vector<std::string> lines = BaseLines();
  // Replacing a line keeps the numbering, so the other lines stay valid and the message can only
  // come from the changed one or from what it takes away.
  if (c.line == 0)
    lines.push_back(c.replacement);
  else
    lines[size_t(c.line - 1)] = c.replacement;
  try {
    ParseLevelText(Join(lines));
    FAIL() << "no error";
  } catch (const ELevelTextError& error) {
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_STREQ(error.ClassName(), "ELevelTextError");
  }
}

const ErrorCase kErrorCases[] = {
    {"unknown character", 11, "..x............", "line 11, column 3: unknown cell character 'x'"},
    {"short row", 10, ".#............", "line 10, column 15: row has 14 cells, expected 15"},
    {"long row", 10, ".#.............#", "line 10, column 16: row has more than 15 cells"},
    {"text after row", 10, ".#............. x", "line 10, column 17: unexpected 'x' after the row"},
    {"blank in row", 10, ".#.. ..........", "line 10, column 5: ' ' is not a cell character"},
    {"tab in row", 10, ".#..\t..........", "line 10, column 5: byte 0x09 is not a cell character"},
    {"non-ASCII in row", 10, ".#\xC3\xA9............",
     "line 10, column 3: byte 0xC3 is not a cell character"},
    {"comment cuts row", 10, ".#..;..........", "line 10, column 5: row has 4 cells, expected 15"},
    {"defined twice", 3, ". ground 2",
     "line 3, column 1: cell character '.' defined twice (first on line 2)"},
    {"unknown attribute", 2, ". ground 1 wall", "line 2, column 12: unknown attribute 'wall'"},
    {"missing number", 2, ". ground", "line 2, column 9: missing number after 'ground'"},
    {"not a number", 2, ". ground x",
     "line 2, column 10: expected a number after 'ground', found 'x'"},
    {"number with junk", 2, ". ground 1x",
     "line 2, column 10: expected a number after 'ground', found '1x'"},
    {"byte out of range", 2, ". ground 1 pushable 256",
     "line 2, column 21: number 256 after 'pushable' is out of range 0 to 255"},
    {"int32 out of range", 2, ". ground 2147483648",
     "line 2, column 10: number 2147483648 after 'ground' is out of range -2147483648 to "
     "2147483647"},
    {"attribute twice", 2, ". ground 1 ground 2",
     "line 2, column 12: attribute 'ground' given twice"},
    {"bad legend character", 2, "\xC3\xA9 ground 1",
     "line 2, column 1: byte 0xC3 is not a cell character"},
    {"no blank after character", 2, ".ground 1",
     "line 2, column 2: expected a blank after cell character '.'"},
    {"start out of range", 6, "1 ground 1 start 5",
     "line 6, column 18: number 5 after 'start' is out of range 1 to 4"},
    {"start 3 alone", 0, "start 3 at 40 40",
     "line 22, column 1: start 3 without start 4: a level gives starts 3 and 4 together, or "
     "neither"},
    {"start 4 alone", 0, "start 4 at 0 480",
     "line 22, column 1: start 4 without start 3: a level gives starts 3 and 4 together, or "
     "neither"},
    {"start twice in legend", 7, "2 ground 7 start 1",
     "line 7, column 1: start 1 given twice (first on line 6)"},
    {"start twice by line", 0, "start 1 at 0 0",
     "line 22, column 1: start 1 given twice (first on line 6)"},
    {"start cell twice", 21, "1.............2",
     "line 21, column 1: start 1 cell '1' appears more than once"},
    {"start cell missing", 9, "...............",
     "line 6, column 1: start 1 cell '1' is not in the grid"},
    {"start missing", 7, "2 ground 7", "line 22, column 1: no start for player 2"},
    {"start line without at", 0, "start 1 0 0", "line 22, column 9: expected 'at', found '0'"},
    {"start line junk", 0, "start 1 at 0 0 0", "line 22, column 16: unexpected '0'"},
    {"cell out of range", 0, "cell 15 0 ground 1",
     "line 22, column 6: number 15 after 'cell' is out of range 0 to 14"},
    {"cell start", 0, "cell 1 1 start 1",
     "line 22, column 10: 'start' is not allowed here; use 'start K at X Y'"},
    {"stray text", 0, "banana", "line 22, column 1: unexpected 'banana' after the grid"},
    {"music without theme", 0, "music", "line 22, column 6: missing theme after 'music'"},
    {"bad music theme", 0, "music night/2",
     "line 22, column 7: bad music theme 'night/2' (1 to 32 letters, digits, '-' or '_')"},
    {"music junk", 0, "music night loud", "line 22, column 13: unexpected 'loud'"},
    {"no legend", 1, "grid:", "line 1, column 1: expected 'legend:', found 'grid:'"},
};

INSTANTIATE_TEST_SUITE_P(Table, LevelTextErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& param) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "non-ASCII in row" becomes non_ASCII_in_row. The results
                           // must be unique, so two entries may not differ in punctuation alone.
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           std::string name = param.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(LevelText, ErrorsAtTheEndOfTheText) {
  struct Case {
    std::string text;
    const char* message;
  };
  std::vector<std::string> shortGrid = BaseLines();
  shortGrid.resize(15);  // "grid:" and 7 rows
  std::vector<std::string> noGrid = BaseLines();
  noGrid.resize(7);
  const Case cases[] = {
      {"", "line 1, column 1: missing 'legend:'"},
      {"; only a comment\n", "line 2, column 1: missing 'legend:'"},
      {Join(noGrid), "line 8, column 1: missing 'grid:'"},
      {Join(shortGrid), "line 16, column 1: the grid ends after 7 rows, expected 13"},
  };
  for (const Case& c : cases) {
    try {
      ParseLevelText(c.text);
      ADD_FAILURE() << "no error for:\n" << c.text;
    } catch (const ELevelTextError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // The cell overrides must not repeat a cell either.
  std::vector<std::string> twice = BaseLines();
  twice.push_back("cell 1 1 ground 1");
  twice.push_back("cell 1 1 ground 2");
  try {
    ParseLevelText(Join(twice));
    ADD_FAILURE() << "no error";
  } catch (const ELevelTextError& error) {
    EXPECT_STREQ(error.what(), "line 23, column 1: cell 1 1 given twice (first on line 22)");
  }
}

// ---- Writing and reading back ----

void ExpectRoundTrip(const TMapGrid& grid, const TStartPositions& start) {
  const std::string text = LevelToText(grid, start);
  TLevel level;
  // A failed ASSERT returns from this helper only: the comparisons below, which would see an empty
  // level, are skipped, and the calling test goes on with its next case.
  ASSERT_NO_THROW(level = ParseLevelText(text)) << text;
  EXPECT_EQ(level.Grid, grid) << text;
  EXPECT_EQ(level.Start, start) << text;
  // The bytes of the level file come out the same way too.
  EXPECT_EQ(SerializeMap(level.Grid, level.Start), SerializeMap(grid, start));
  // Writing must depend on the level alone, so the level read back gives the same text, character
  // for character.
  EXPECT_EQ(LevelToText(level.Grid, level.Start), text);
}

TEST(LevelText, TheMusicThemeGoesIntoTheLevelFileAndBack) {
  std::vector<std::string> lines = BaseLines();
  lines.push_back("music night-2   ; the closed-in theme");
  const TLevel level = ParseLevelText(Join(lines));
  EXPECT_EQ(level.Music, "night-2");
  EXPECT_EQ(ParseLevelText(LevelToText(level.Grid, level.Start, level.Music)), level);

  // The file: the grid and starts as ever, the theme after them, where older readers stop.
  const std::vector<uint8_t> file = SerializeMap(level.Grid, level.Start, level.Music);
  const std::vector<uint8_t> plain = SerializeMap(level.Grid, level.Start);
  ASSERT_EQ(plain.size(), kMapFileBytes);
  // Only plain.size() bytes are compared, since the file with the theme is longer. The first 2356
  // must be identical, or adding music would change the level itself.
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), file.begin()));
  EXPECT_EQ(MapMusic(file), "night-2");
  EXPECT_EQ(MapMusic(plain), "") << "a level without a theme gets the default";

  lines.push_back("music field");
  try {
    ParseLevelText(Join(lines));
    FAIL() << "no error";
  } catch (const ELevelTextError& error) {
    EXPECT_STREQ(error.what(), "line 23, column 1: music given twice (first on line 22)");
  }
}

TEST(LevelText, OnlyAWellFormedMusicLineNamesATheme) {
  const std::vector<uint8_t> plain = SerializeMap(TMapGrid{}, TStartPositions{});
  // The tails have no newline at the end, no theme, a wrong keyword, a blank inside, 33 letters
  // where 32 are allowed, and a zero byte inside. The last one needs its length of 10 spelt out,
  // because a string built from the bare literal would stop at the zero.
  for (const std::string& tail : std::vector<std::string>{
           "music field", "music \n", "musik field\n", "music fi eld\n",
           "music " + std::string(33, 'a') + "\n", std::string("music a\0b\n", 10)}) {
    std::vector<uint8_t> file = plain;
    file.insert(file.end(), tail.begin(), tail.end());
    EXPECT_EQ(MapMusic(file), "") << tail;
  }
  // Reading is lenient and writing is strict: a malformed theme in a file counts as none, but
  // asking to write one throws.
  EXPECT_THROW(SerializeMap(TMapGrid{}, TStartPositions{}, "no spaces"), ERangeError);
}

// Starts 3 and 4 by legend or by line, read, written and read back, and into the level file
// after the first two.
TEST(LevelText, StartsThreeAndFourComeTogether) {
  struct Case {
    const char* what;
    std::vector<std::string> legend;                   // entries added to the legend
    std::vector<std::pair<size_t, std::string>> rows;  // grid rows (from 0) rewritten
    std::vector<std::string> more;                     // lines added after the grid
    std::vector<TPoint> starts;
  };
  const std::vector<std::string> legend = {"3 ground 1 start 3", "4 ground 1 start 4"};
  // In the legend case the 3 in column 14, row 0 gives 560 0 and the 4 in column 0, row 12 gives 0
  // 480, the same points as by line. The last two cases show that a start need not lie on a cell
  // corner or differ from the others.
  const Case cases[] = {
      {"by legend",
       legend,
       {{0, "1.............3"}, {12, "4.............2"}},
       {},
       {{0, 0}, {560, 480}, {560, 0}, {0, 480}}},
      {"by line",
       {},
       {},
       {"start 3 at 560 0", "start 4 at 0 480"},
       {{0, 0}, {560, 480}, {560, 0}, {0, 480}}},
      {"off a corner",
       {},
       {},
       {"start 3 at 555 1", "start 4 at 5 479"},
       {{0, 0}, {560, 480}, {555, 1}, {5, 479}}},
      {"on the first two's cells",
       {},
       {},
       {"start 3 at 0 0", "start 4 at 560 480"},
       {{0, 0}, {560, 480}, {0, 0}, {560, 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = BaseLines();
    // Index 7 is "grid:", so the entries go to the end of the legend. They push the rows down,
    // hence the added size in the next line: with two entries, row 12 is lines[8 + 2 + 12] =
    // lines[22].
    lines.insert(lines.begin() + 7, c.legend.begin(), c.legend.end());
    for (const auto& [row, text] : c.rows) lines[8 + c.legend.size() + row] = text;
    lines.insert(lines.end(), c.more.begin(), c.more.end());
    TLevel level;
    ASSERT_NO_THROW(level = ParseLevelText(Join(lines))) << Join(lines);
    EXPECT_EQ(level.Starts(), c.starts);
    EXPECT_EQ(level.Seats(), 4);
    const std::string text = LevelToText(level);
    EXPECT_EQ(ParseLevelText(text), level) << text;
    const std::vector<uint8_t> file = SerializeLevel(level);
    // These sources name no theme, so the file is exactly 2356 bytes plus two points of 8 bytes
    // each, 2372 in all.
    ASSERT_EQ(file.size(), kMapFourSeatBytes);
    EXPECT_EQ(MapMoreStarts(file), level.MoreStarts);
  }
  std::vector<std::string> off = BaseLines();
  off.insert(off.end(), {"start 3 at 560 0", "start 4 at 600 0"});
  try {
    ParseLevelText(Join(off));
    FAIL() << "no error";
  } catch (const ELevelTextError& error) {
    EXPECT_STREQ(error.what(),
                 "line 23, column 1: start 4 at 600 0 is off the grid (0 to 560, 0 to 480)");
  }
  EXPECT_EQ(ParseLevelText(Join(BaseLines())).Seats(), 2);
}

TEST(LevelText, SourceToLevelToSourceIsStable) {
  const TLevel level = ParseLevelText(Join(BaseLines()));
  const std::string text = LevelToText(level.Grid, level.Start);
  EXPECT_EQ(ParseLevelText(text), level);
  // Player one stands on a cell corner, so the written grid has to show the start as a 1 in its
  // first row.
  EXPECT_NE(text.find("1..............\n"), std::string::npos) << text;  // starts stay visible
  ExpectRoundTrip(level.Grid, level.Start);
}

TEST(LevelText, OddStartsRoundTrip) {
  TMapGrid grid{};
  // This cell's corner is 3 * 40 = 120 by 4 * 40 = 160, the second start of the last case, so its
  // ground must survive under a start.
  grid[3][4] = {1, 0, 0, 0, 0};
  // A cell character can only give a multiple of 40 inside the grid. Points such as 41 40, or 600
  // 0 in column 600 / 40 = 15, have to be carried in another way, as "start K at X Y" lines can
  // do.
  const TStartPositions cases[] = {
      {TPoint{0, 0}, TPoint{0, 0}},       // both on one cell
      {TPoint{41, 40}, TPoint{40, -40}},  // off a corner, above the grid
      {TPoint{600, 0}, TPoint{0, 520}},   // just past the last column and row
      {TPoint{int32_t(0x80000000u), 0x7FFFFFFF}, TPoint{-1, -1}},
      {TPoint{560, 480}, TPoint{120, 160}},  // on a cell with ground
  };
  for (const TStartPositions& start : cases) ExpectRoundTrip(grid, start);
}

TEST(LevelText, EveryCellDifferentRoundTrips) {
  // 195 distinct cells: more than there are cell characters, and values of every range.
  std::mt19937 random(42);
  // With 15 * 13 = 195 cells the legend runs out of characters, so the writer needs a second way
  // to state a cell, such as a "cell X Y" line. The fixed seed makes a failure repeatable.
  TMapGrid grid{};
  for (auto& column : grid)
    for (TMapCell& cell : column)
      cell = {int32_t(random()), int32_t(random()), uint8_t(random()), uint8_t(random()),
              uint16_t(random())};
  // The second start, 3 7, is off the cell corners, so both kinds of extra content have to fit
  // into one text.
  ExpectRoundTrip(grid, {TPoint{80, 40}, TPoint{3, 7}});
  // The other extreme: all cells are alike and zero, and only the two starts tell them apart in
  // the text.
  ExpectRoundTrip(TMapGrid{}, {TPoint{0, 0}, TPoint{560, 480}});
}

}  // namespace
}  // namespace bb
