/*
 * Turns levels into the flat byte layout of a level file and back, and works out which level names
 * a set of folders offers. SerializeMap writes the bytes, while ParseMap, MapMoreStarts and
 * MapMusic each read their own part of the same inflated buffer. Two paths bring them together:
 * LoadMapFile unpacks a file on disk and accepts a short one, and ReadWholeLevel unpacks bytes in
 * memory and insists on a whole level. Both run MapMoreStarts before ParseMap, because it can
 * throw and ParseMap cannot signal a fault.
 */
#include "resources/map_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "resources/errors.h"
#include "resources/packed_file.h"
#include "resources/zlib_codec.h"

namespace bb {

namespace {

// Shifts fix the byte order whatever the host's own is: -2 is stored as FE FF FF FF.
void PutInt32(uint8_t* at, int32_t value) {
  const auto bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(bits >> (8 * i));
}

int32_t GetInt32(const uint8_t* at) {
  uint32_t bits = 0;
  // Each byte is widened to uint32_t before the shift, so a top byte of 0x80 or more never shifts
  // into the sign of an int.
  for (int i = 0; i < 4; ++i) bits |= uint32_t(at[i]) << (8 * i);
  return int32_t(bits);
}

// The blank belongs to the prefix. The writer and both readers share this constant, so they agree
// on where the theme name begins.
constexpr std::string_view kMusicLinePrefix = "music ";

// Whether bytes go on at `from` with what begins a music line.
bool StartsWithMusicLine(std::span<const uint8_t> bytes, size_t from) {
  // Must come before the comparison, which reads a full prefix length from `from` without a bounds
  // check of its own.
  if (bytes.size() < from + kMusicLinePrefix.size()) return false;
  return std::equal(kMusicLinePrefix.begin(), kMusicLinePrefix.end(),
                    bytes.begin() + ptrdiff_t(from),
                    [](char a, uint8_t b) { return uint8_t(a) == b; });
}

bool NameLess(const std::string& a, const std::string& b) {
  const std::string la = files::AsciiLower(a), lb = files::AsciiLower(b);
  // Names that differ only in case fall back to their exact spelling, so "Arena" sorts before
  // "arena" and the order never depends on how the folder was read.
  return la != lb ? la < lb : a < b;
}

}  // namespace

std::filesystem::path MapFolder(const std::filesystem::path& dataDir) {
  return files::Resolve(dataDir, kMapFolderName);
}

bool IsLevelName(std::string_view name) {
  if (name.empty() || name.size() > kMaxLevelNameBytes) return false;
  for (size_t i = 0; i < name.size();) {
    const size_t length = utf8::SequenceLength(name, i);
    // A length of 0 marks bytes that form no valid sequence. It is tested first, so that Decode
    // never gets such a length and the loop cannot stand still.
    if (length == 0 || name[i] == '/' || utf8::IsInvisibleControl(utf8::Decode(name, i, length)))
      return false;
    i += length;
  }
  return true;
}

std::vector<std::string> ListMapNamesIn(std::span<const std::filesystem::path> folders) {
  const size_t extensionLength = std::strlen(kMapExtension);
  std::vector<std::string> names;
  std::set<std::string> earlierFolders;  // lower-cased names of the folders before this one
  for (const auto& folder : folders) {
    std::vector<std::string> found;
    for (const std::string& file : files::ListFiles(folder, kMapExtension)) {
      // The extension is cut by length because its letter case may vary: "x.y.MAP" has 7
      // characters, less 4 leaves "x.y".
      std::string name = file.substr(0, file.size() - extensionLength);
      if (!IsLevelName(name)) continue;
      if (!earlierFolders.contains(files::AsciiLower(name))) found.push_back(std::move(name));
    }
    // Added only once the folder is finished, so "Arena.map" and "arena.map" in one folder are
    // both listed, while a later folder's "ARENA.map" is dropped.
    for (const std::string& name : found) earlierFolders.insert(files::AsciiLower(name));
    names.insert(names.end(), found.begin(), found.end());
  }
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

std::vector<std::string> ListMapNames(const std::filesystem::path& dataDir) {
  // One folder for now; installed levels elsewhere would join this list.
  const std::filesystem::path folders[] = {MapFolder(dataDir)};
  return ListMapNamesIn(folders);
}

void ParseMap(std::span<const uint8_t> bytes, TMapGrid& grid, TStartPositions& start) {
  // Start from the current values so that a short file changes only the bytes it holds, even
  // when it ends in the middle of a field.
  std::vector<uint8_t> image = SerializeMap(grid, start);
  // The smaller size bounds the copy on both sides. With 2350 bytes, only the low two bytes of
  // player two's X (offset 2348) are replaced and the rest keeps its value.
  std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
  for (int32_t c = 0; c < kGridColumns; ++c) {
    for (int32_t r = 0; r < kGridRows; ++r) {
      // Columns are the outer unit: cell (2, 3) starts at 2 * 156 + 3 * 12 = 348.
      const uint8_t* at = image.data() + size_t(c) * kMapColumnBytes + size_t(r) * kMapCellBytes;
      TMapCell& cell = grid[size_t(c)][size_t(r)];
      cell.Ground = GetInt32(at);
      cell.Obstacle = GetInt32(at + 4);
      cell.Pushable = at[8];
      cell.Breakable = at[9];
      cell.Reserved = uint16_t(at[10] | (at[11] << 8));
    }
  }
  const uint8_t* at = image.data() + kMapGridBytes;
  for (TPoint& point : start) {
    point.X = GetInt32(at);
    point.Y = GetInt32(at + 4);
    at += 8;
  }
}

std::vector<uint8_t> SerializeMap(const TMapGrid& grid, const TStartPositions& start,
                                  std::string_view music, std::span<const TPoint> moreStarts) {
  // The buffer below has room for exactly two more starts, and the loop that writes them checks no
  // bounds, so any other count must stop here.
  if (!moreStarts.empty() && moreStarts.size() != size_t(kLevelMostSeats - kLevelSeats))
    throw ERangeError("a level gives starts 3 and 4 together, not " +
                      std::to_string(moreStarts.size()) + " more starts");
  // MapMoreStarts refuses starts off the grid, so writing one would give a file that cannot be
  // loaded. The first two starts are not checked on either side.
  for (const TPoint& point : moreStarts)
    if (!IsStartOnGrid(point))
      throw ERangeError("start at " + std::to_string(point.X) + " " + std::to_string(point.Y) +
                        " is off the grid");
  std::vector<uint8_t> bytes(moreStarts.empty() ? kMapFileBytes : kMapFourSeatBytes, 0);
  for (int32_t c = 0; c < kGridColumns; ++c) {
    for (int32_t r = 0; r < kGridRows; ++r) {
      uint8_t* at = bytes.data() + size_t(c) * kMapColumnBytes + size_t(r) * kMapCellBytes;
      const TMapCell& cell = grid[size_t(c)][size_t(r)];
      PutInt32(at, cell.Ground);
      PutInt32(at + 4, cell.Obstacle);
      at[8] = cell.Pushable;
      at[9] = cell.Breakable;
      at[10] = uint8_t(cell.Reserved);
      at[11] = uint8_t(cell.Reserved >> 8);
    }
  }
  uint8_t* at = bytes.data() + kMapGridBytes;
  for (const TPoint& point : start) {
    PutInt32(at, point.X);
    PutInt32(at + 4, point.Y);
    at += 8;
  }
  for (const TPoint& point : moreStarts) {
    PutInt32(at, point.X);
    PutInt32(at + 4, point.Y);
    at += 8;
  }
  if (!music.empty()) {
    // A valid name holds no line break, so the first one MapMusic finds is the end of the line.
    if (!IsMusicName(music)) throw ERangeError("bad music theme name '" + std::string(music) + "'");
    const std::string line = std::string(kMusicLinePrefix) + std::string(music) + "\n";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

std::vector<uint8_t> SerializeLevel(const TLevel& level) {
  return SerializeMap(level.Grid, level.Start, level.Music, level.MoreStarts);
}

std::vector<TPoint> MapMoreStarts(std::span<const uint8_t> bytes) {
  // The music test has to precede the size test: a level for two ending in "music ab\n" has 2365
  // bytes and would otherwise be refused as cut-off starts.
  if (bytes.size() <= kMapFileBytes || StartsWithMusicLine(bytes, kMapFileBytes)) return {};
  if (bytes.size() < kMapFourSeatBytes)
    throw EMapError("it holds " + std::to_string(bytes.size()) + " bytes: starts 3 and 4 need " +
                    std::to_string(kMapMoreStartBytes) + " after the first " +
                    std::to_string(kMapFileBytes));
  std::vector<TPoint> starts;
  for (size_t k = 0; k < 2; ++k) {
    const uint8_t* at = bytes.data() + kMapFileBytes + 8 * k;
    const TPoint point{GetInt32(at), GetInt32(at + 4)};
    if (!IsStartOnGrid(point))
      throw EMapError("start " + std::to_string(k + 3) + " at " + std::to_string(point.X) + " " +
                      std::to_string(point.Y) + " is off the grid");
    starts.push_back(point);
  }
  return starts;
}

std::string MapMusic(std::span<const uint8_t> bytes) {
  // The music line follows the starts of players three and four when they are there.
  size_t from = kMapFileBytes;
  // Size alone does not decide: a theme of ten letters makes a 17-byte line, so a level for two
  // reaches 2373 bytes without any further starts.
  if (bytes.size() >= kMapFourSeatBytes && !StartsWithMusicLine(bytes, from))
    from = kMapFourSeatBytes;
  if (bytes.size() <= from) return {};
  const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + from,
                              bytes.size() - from);
  if (!rest.starts_with(kMusicLinePrefix)) return {};
  const size_t end = rest.find('\n');
  if (end == std::string_view::npos) return {};
  // For "music ab\n" the line break is at 8, so the name is the 8 - 6 = 2 characters from position
  // 6.
  const std::string_view name = rest.substr(kMusicLinePrefix.size(), end - kMusicLinePrefix.size());
  return IsMusicName(name) ? std::string(name) : std::string();
}

TLevel ReadWholeLevel(std::span<const uint8_t> packed) {
  if (packed.size() > kLevelFileLimits.FileBytes)
    throw EMapError("it is larger than " + std::to_string(kLevelFileLimits.FileBytes) + " bytes");
  std::vector<uint8_t> inflated;
  try {
    // The cap is kept here, piece by piece, so that a stream that unpacks without end stops
    // after at most one piece past it.
    InflatePieces(
        packed,
        [&](std::span<const uint8_t> piece) {
          // Subtracting cannot wrap, since this check keeps inflated within the cap before every
          // insert. The EMapError passes the catch below, which takes only decompression errors.
          if (piece.size() > kLevelFileLimits.InflatedBytes - inflated.size())
            throw EMapError("it unpacks to more than " +
                            std::to_string(kLevelFileLimits.InflatedBytes) + " bytes");
          inflated.insert(inflated.end(), piece.begin(), piece.end());
        },
        std::numeric_limits<size_t>::max());
  } catch (const EDecompressionError&) {
    throw EMapError("it is damaged: no whole zlib stream");
  }
  // From here on ParseMap overwrites every byte of the grid and both starts, so no default value
  // is left in the level.
  if (inflated.size() < kMapFileBytes)
    throw EMapError("it holds " + std::to_string(inflated.size()) +
                    " bytes, not a whole level of " + std::to_string(kMapFileBytes));
  TLevel level;
  level.MoreStarts = MapMoreStarts(inflated);
  ParseMap(inflated, level.Grid, level.Start);
  level.Music = MapMusic(inflated);
  return level;
}

void LoadMapFile(const std::filesystem::path& path, TMapGrid& grid, TStartPositions& start,
                 std::string* music, std::vector<TPoint>* moreStarts) {
  // The outputs are emptied before anything can fail, so an earlier level's grid, theme or further
  // starts do not survive a failed load. The first two starts are deliberately left alone.
  grid = TMapGrid{};
  if (music) music->clear();
  if (moreStarts) moreStarts->clear();
  // Errors name the file by its full path.
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  // If no absolute path can be formed, the path is used as given, and opening it reports any
  // fault.
  if (error) full = path;
  LoadPackedFile(full.lexically_normal(), kLevelFileLimits,
                 [&](const files::Path&, std::span<const uint8_t> inflated) {
                   // Players three and four first: a file that spoils them changes nothing.
                   std::vector<TPoint> more;
                   try {
                     more = MapMoreStarts(inflated);
                   } catch (const EMapError& fault) {
                     // MapMoreStarts knows only bytes, so the file's path is put in front of its
                     // message here.
                     throw EMapError("Level file \"" + full.lexically_normal().string() +
                                     "\": " + fault.what());
                   }
                   // The grid and the first two starts are the first 2356 bytes.
                   ParseMap(inflated.first(std::min(inflated.size(), kMapFileBytes)), grid, start);
                   if (music) *music = MapMusic(inflated);
                   if (moreStarts) *moreStarts = std::move(more);
                 });
}

TLevel LoadLevelFile(const std::filesystem::path& path) {
  TLevel level;
  // A short file is accepted, unlike in ReadWholeLevel: 40 bytes fill three cells and the fourth's
  // Ground, and the rest stays zero.
  LoadMapFile(path, level.Grid, level.Start, &level.Music, &level.MoreStarts);
  return level;
}

void LoadMap(const std::filesystem::path& dataDir, const std::string& fileName, TMapGrid& grid,
             TStartPositions& start) {
  // The theme and further starts are not handed back, yet bad further starts still make the load
  // throw.
  LoadMapFile(files::Resolve(MapFolder(dataDir), fileName), grid, start);
}

}  // namespace bb
