// The levels we ship: each one reads, survives the trip through a level file, uses pictures
// that exist, and is fair to every player, two or four.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "resources/level_text.h"
#include "resources/map_file.h"
#include "resources/start_fairness.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Column first, then row, in the order of the grid's indices. The comparison is needed by
// std::find and by the checks on start cells.
struct Cell {
  int32_t c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};

// Has to come before At for any computed neighbour, since At does no range check.
bool InGrid(Cell p) { return p.c >= 0 && p.c < kGridColumns && p.r >= 0 && p.r < kGridRows; }

// The cell must lie in the grid: a negative column turns into a huge index in the cast.
const TMapCell& At(const TMapGrid& grid, Cell p) { return grid[size_t(p.c)][size_t(p.r)]; }

// Players walk through cells without an obstacle and through the walk-through kind.
bool Walkable(const TMapCell& cell) { return cell.Obstacle == 0 || cell.Obstacle == 5; }
// Obstacle 5 is excluded even if it breaks, because players walk through it. Boxes and unbreakable
// obstacles are thus disjoint, and empty or walk-through cells belong to neither.
bool IsBox(const TMapCell& cell) {
  return cell.Obstacle >= 1 && cell.Obstacle != 5 && cell.Breakable != 0;
}
bool IsUnbreakable(const TMapCell& cell) {
  return cell.Obstacle >= 1 && cell.Obstacle != 5 && cell.Breakable == 0;
}

// Maps each file's name without its extension to its parsed level. A file that does not parse
// counts as a test failure but does not stop the others from being read.
std::map<std::string, TLevel> ShippedLevels() {
  std::map<std::string, TLevel> levels;
  for (const auto& entry : fs::directory_iterator(fs::path(BB_SOURCE_DIR) / "assets" / "maps")) {
    const fs::path& path = entry.path();
    // The build script shares the .txt ending, so it has to be left out by name.
    if (path.extension() != ".txt" || path.filename() == "CMakeLists.txt") continue;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
      // The right side of an assignment is evaluated first, so a level that throws leaves no empty
      // entry behind.
      levels[path.stem().string()] = ParseLevelText(text.str());
    } catch (const ELevelTextError& error) {
      ADD_FAILURE() << path << ": " << error.what();
    }
  }
  return levels;
}

class ShippedLevelsTest : public ::testing::Test {
 protected:
  static const std::map<std::string, TLevel>& Levels() {
    static const std::map<std::string, TLevel> levels = ShippedLevels();
    return levels;
  }
  static Cell StartCell(const TLevel& level, int player) {
    const TPoint p = level.Starts()[size_t(player)];
    return {p.X / kCellPx, p.Y / kCellPx};
  }
};

TEST_F(ShippedLevelsTest, TheLevelsWePromiseAreThere) {
  for (const char* name : {"Classic", "Warehouse", "Forest", "Maze", "Cross", "Village",
                           "Snowfield", "Plaza", "Orchard"})
    EXPECT_TRUE(Levels().contains(name)) << name;
  EXPECT_GE(Levels().size(), 9u);
}

TEST_F(ShippedLevelsTest, SurviveTheTripThroughALevelFile) {
  for (const auto& [name, level] : Levels()) {
    TLevel loaded{};
    const std::vector<uint8_t> file = SerializeLevel(level);
    ParseMap(file, loaded.Grid, loaded.Start);
    loaded.Music = MapMusic(file);
    loaded.MoreStarts = MapMoreStarts(file);
    EXPECT_EQ(loaded, level) << name;
    const std::string text = LevelToText(loaded);
    EXPECT_EQ(ParseLevelText(text), level) << name << "\n" << text;
  }
}

// The levels made for two are, for a reader that stops after the first two starts, the bytes
// they always were: the recorded matches (tests/golden) were played on them.
TEST_F(ShippedLevelsTest, PlayForTwoByteForByteAsTheyAlwaysDid) {
  const std::pair<const char*, uLong> kept[] = {
      {"Classic", 0x2bf240ad},   {"Cross", 0x6620d8ae},     {"Forest", 0x83f26308},
      {"Maze", 0xdce6dae0},      {"Snowfield", 0xe686c344}, {"Village", 0xa43b5cb6},
      {"Warehouse", 0x000eb2b8},
  };
  for (const auto& [name, crc] : kept) {
    ASSERT_TRUE(Levels().contains(name)) << name;
    const std::vector<uint8_t> file = SerializeLevel(Levels().at(name));
    ASSERT_GE(file.size(), kMapFileBytes);
    EXPECT_EQ(crc32(0, file.data(), uInt(kMapFileBytes)), crc) << name;
  }
}

TEST_F(ShippedLevelsTest, UseOnlyPicturesThatExist) {
  for (const auto& [name, level] : Levels()) {
    for (int32_t c = 0; c < kGridColumns; ++c) {
      for (int32_t r = 0; r < kGridRows; ++r) {
        const TMapCell& cell = level.Grid[size_t(c)][size_t(r)];
        SCOPED_TRACE(name + " cell " + std::to_string(c) + " " + std::to_string(r));
        EXPECT_TRUE(cell.Ground >= 1 && cell.Ground <= 8) << cell.Ground;
        EXPECT_TRUE(cell.Obstacle >= 0 && cell.Obstacle <= 8) << cell.Obstacle;
        // The format allows 0 to 255 here, but shipped levels use these two fields as plain yes or
        // no.
        EXPECT_LE(cell.Breakable, 1);
        EXPECT_LE(cell.Pushable, 1);
        EXPECT_EQ(cell.Reserved, 0);
        // Read as "pushable implies box"; the next line likewise says that without an obstacle
        // there is nothing breakable.
        EXPECT_TRUE(cell.Pushable == 0 || IsBox(cell)) << "only boxes can be pushed";
        EXPECT_TRUE(cell.Obstacle != 0 || cell.Breakable == 0) << "nothing to break";
      }
    }
  }
}

TEST_F(ShippedLevelsTest, StartsStandOnFreeGround) {
  for (const auto& [name, level] : Levels()) {
    for (int player = 0; player < level.Seats(); ++player) {
      const TPoint p = level.Starts()[size_t(player)];
      EXPECT_TRUE(p.X % kCellPx == 0 && p.Y % kCellPx == 0) << name << " start " << player + 1;
      const Cell start = StartCell(level, player);
      ASSERT_TRUE(InGrid(start)) << name << " start " << player + 1;
      EXPECT_GE(At(level.Grid, start).Ground, 1) << name << " start " << player + 1;
      EXPECT_EQ(At(level.Grid, start).Obstacle, 0) << name << " start " << player + 1;
    }
    for (int a = 0; a < level.Seats(); ++a)
      for (int b = a + 1; b < level.Seats(); ++b)
        EXPECT_NE(StartCell(level, a), StartCell(level, b)) << name << " " << a + 1 << " " << b + 1;
  }
}

// Each start has the same room to move and the same distance to its nearest rival, on every
// level, measured as `bangbang-tool map check` measures them; every level seats four.
TEST_F(ShippedLevelsTest, OfferFourFairStarts) {
  for (const auto& [name, level] : Levels()) {
    EXPECT_EQ(level.Seats(), 4) << name;
    const std::vector<TStartMeasure> measures = MeasureStarts(level);
    for (const std::string& fault : StartUnfairness(measures))
      ADD_FAILURE() << name << ": " << fault;
    // Each start has room for its first bomb's escape and a rival it can reach.
    EXPECT_GE(measures.front().Room, 4) << name;
    EXPECT_GE(measures.front().RivalSteps, 10) << name;
  }
}

// The first bomb lies on the start cell; its fire runs along the row and the column (one cell
// for player one, two for player two). A free neighbour plus a free cell beside it off both
// lines is an escape for either.
TEST_F(ShippedLevelsTest, EachStartHasAnEscapeFromItsFirstBomb) {
  const Cell steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& [name, level] : Levels()) {
    for (int player = 0; player < level.Seats(); ++player) {
      const Cell start = StartCell(level, player);
      bool escape = false;
      for (const Cell& step : steps) {
        const Cell next{start.c + step.c, start.r + step.r};
        if (!InGrid(next) || !Walkable(At(level.Grid, next))) continue;
        for (const Cell& turn : steps) {
          if ((turn.c != 0) == (step.c != 0)) continue;  // a bend, not straight on or back
          const Cell hide{next.c + turn.c, next.r + turn.r};
          if (InGrid(hide) && Walkable(At(level.Grid, hide))) escape = true;
        }
      }
      EXPECT_TRUE(escape) << name << " start " << player + 1;
    }
  }
}

// Whatever the level looks like, the surroundings of players one and two are the same up to a
// half turn or a mirror that takes one start to the other, and so are those of three and four.
TEST_F(ShippedLevelsTest, StartAreasMirrorEachOther) {
  using Transform = std::function<Cell(Cell)>;
  const Transform transforms[] = {
      [](Cell p) {
        return Cell{kGridColumns - 1 - p.c, kGridRows - 1 - p.r};
      },
      [](Cell p) {
        return Cell{kGridColumns - 1 - p.c, p.r};
      },
      [](Cell p) {
        return Cell{p.c, kGridRows - 1 - p.r};
      },
  };
  constexpr int32_t kAreaRadius = 3;
  for (const auto& [name, level] : Levels()) {
    for (int pair = 0; pair < level.Seats(); pair += 2) {
      const Cell one = StartCell(level, pair), two = StartCell(level, pair + 1);
      bool mirrored = false;
      for (const Transform& transform : transforms) {
        if (transform(one) != two) continue;
        bool same = true;
        for (int32_t dc = -kAreaRadius; dc <= kAreaRadius; ++dc) {
          for (int32_t dr = -kAreaRadius; dr <= kAreaRadius; ++dr) {
            const Cell p{one.c + dc, one.r + dr};
            if (!InGrid(p)) continue;
            const TMapCell& a = At(level.Grid, p);
            const TMapCell& b = At(level.Grid, transform(p));
            same = same && a.Obstacle == b.Obstacle && a.Breakable == b.Breakable &&
                   a.Pushable == b.Pushable;
          }
        }
        mirrored = mirrored || same;
      }
      EXPECT_TRUE(mirrored) << name << " starts " << pair + 1 << " and " << pair + 2;
    }
  }
}

TEST_F(ShippedLevelsTest, PlayersCanReachEachOtherThroughWhatBreaks) {
  for (const auto& [name, level] : Levels()) {
    for (int player = 1; player < level.Seats(); ++player) {
      std::vector<Cell> todo = {StartCell(level, 0)};
      std::vector<Cell> seen = todo;
      while (!todo.empty()) {
        const Cell p = todo.back();
        todo.pop_back();
        for (const Cell& step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
          const Cell next{p.c + step.c, p.r + step.r};
          if (!InGrid(next) || IsUnbreakable(At(level.Grid, next))) continue;
          if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
          seen.push_back(next);
          todo.push_back(next);
        }
      }
      EXPECT_NE(std::find(seen.begin(), seen.end(), StartCell(level, player)), seen.end())
          << name << " start " << player + 1;
    }
  }
}

TEST_F(ShippedLevelsTest, EachLevelHasItsCharacter) {
  struct Count {
    int boxes = 0, pushable = 0, walkThrough = 0, unbreakable = 0;
  };
  // One cell can count twice, for example as a box and as pushable. The comparisons add 0 or 1.
  auto count = [](const TLevel& level) {
    Count n;
    for (const auto& column : level.Grid) {
      for (const TMapCell& cell : column) {
        n.boxes += IsBox(cell);
        n.pushable += cell.Pushable != 0;
        n.walkThrough += cell.Obstacle == 5;
        n.unbreakable += IsUnbreakable(cell);
      }
    }
    return n;
  };
  for (const auto& [name, level] : Levels()) EXPECT_GE(count(level).boxes, 20) << name;
  // What the level list promises of them by name.
  auto level = [](const char* name) {
    // An absent level gives a default one, which misses the minimum below and fails there, where
    // at() alone would throw.
    return Levels().contains(name) ? Levels().at(name) : TLevel{};
  };
  EXPECT_GE(count(level("Warehouse")).pushable, 20);
  EXPECT_GE(count(level("Forest")).walkThrough, 20);
  EXPECT_GE(count(level("Maze")).unbreakable, 60);
}

}  // namespace
}  // namespace bb
