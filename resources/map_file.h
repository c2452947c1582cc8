#pragma once
// Level files: the level list of the data folder's "Map" folder, and reading and writing the
// grid and the start positions that a level file holds once inflated.
//
// Inflated layout (little-endian, no header): the grid column by column, cell (c, r) at byte
// c * 156 + r * 12 (Ground int32, Obstacle int32, Pushable byte, Breakable byte, 2 reserved
// bytes), 2340 bytes; then player one's start x, y and player two's start x, y (int32 each).
// A level for four goes on with player three's start x, y and player four's (16 bytes more,
// 2372 in all); a reader that stops at 2356 plays it as a level for two. A level with a music
// theme ends in the line "music <theme>\n" after the starts: readers that know only the grid
// and the starts ignore it, and a file without it has the default. The two cannot be mistaken
// for each other: "musi" read as player three's x lies far off the grid.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "resources/level_text.h"
#include "resources/map_types.h"
#include "resources/packed_file.h"

namespace bb {

// A level file that does not hold a whole level: "it is damaged (...)".
BB_DECLARE_ERROR(EMapError, Exception)

inline constexpr size_t kMapCellBytes = 12;
inline constexpr size_t kMapColumnBytes = kMapCellBytes * kGridRows;     // 156
inline constexpr size_t kMapGridBytes = kMapColumnBytes * kGridColumns;  // 2340
inline constexpr size_t kMapStartBytes = 16;
inline constexpr size_t kMapFileBytes = kMapGridBytes + kMapStartBytes;  // 2356
inline constexpr size_t kMapMoreStartBytes = 16;
inline constexpr size_t kMapFourSeatBytes = kMapFileBytes + kMapMoreStartBytes;  // 2372

// A level file holds 2.4 KB once inflated: these caps are far above any real one.
inline constexpr TPackedFileLimits kLevelFileLimits{size_t(1) << 20, size_t(1) << 20};

inline constexpr const char* kMapFolderName = "Map";
inline constexpr const char* kMapExtension = ".map";

// dataDir's level folder ("Map", found ignoring letter case); dataDir/"Map" when there is none.
std::filesystem::path MapFolder(const std::filesystem::path& dataDir);

// The longest level name: "<name>.map.tmp", the unpacked copy's name, must still be a file name.
inline constexpr size_t kMaxLevelNameBytes = 255 - 8;

// A name a level can be listed, played and kept under: 1 to kMaxLevelNameBytes bytes of valid
// UTF-8 without a path separator and without characters that are not drawn (control and format
// characters, bidirectional overrides among them), so that what the list shows is the file.
bool IsLevelName(std::string_view name);

// Level names of the given level folders: regular files ending in ".map" (any letter case),
// without that extension ("x.y.map" -> "x.y"), when that is an IsLevelName, sorted ignoring
// letter case. A name found in
// several folders (ignoring letter case) is listed once, from the first folder. Missing folders
// add nothing.
std::vector<std::string> ListMapNamesIn(std::span<const std::filesystem::path> folders);

// The level names of dataDir's level folder, as the title screen lists them; empty when the
// folder is missing or holds no level.
std::vector<std::string> ListMapNames(const std::filesystem::path& dataDir);

// Overlays the inflated bytes of a level file on grid and start, byte for byte in the file's
// layout: the first 2340 bytes go to the grid, the next 16 to the start positions; what the
// bytes do not reach keeps its value, bytes past 2356 are ignored. Never fails.
void ParseMap(std::span<const uint8_t> bytes, TMapGrid& grid, TStartPositions& start);

// The inflated bytes of a level file holding grid and start: 2356; then the starts of players
// three and four when moreStarts gives them (two, each IsStartOnGrid, else ERangeError); then
// the music line when music is not empty (it must then be IsMusicName, else ERangeError).
std::vector<uint8_t> SerializeMap(const TMapGrid& grid, const TStartPositions& start,
                                  std::string_view music = {},
                                  std::span<const TPoint> moreStarts = {});
// The same for a whole level.
std::vector<uint8_t> SerializeLevel(const TLevel& level);

// The starts of players three and four that the inflated bytes of a level file hold after the
// first 2356: none when the bytes end there or go on with the music line. Throws EMapError for
// bytes there that are neither ("it holds 2360 bytes: starts 3 and 4 need 16 after the first
// 2356") or a start off the grid ("start 3 at 900 7 is off the grid").
std::vector<TPoint> MapMoreStarts(std::span<const uint8_t> bytes);

// The music theme the inflated bytes of a level file name, after the starts of players three
// and four when they are there; empty when they name none (or anything that is not a
// well-formed music line). Never fails.
std::string MapMusic(std::span<const uint8_t> bytes);

// The level that the packed bytes of a level file hold, unpacked in memory as LoadMapFile
// unpacks a file, within kLevelFileLimits. A level from elsewhere (a host's) must be whole: the
// grid and both starts (and those of players three and four, as MapMoreStarts reads them).
// Throws EMapError saying what is wrong ("it is damaged: no whole zlib stream", "it unpacks to
// more than 1048576 bytes", "it holds 40 bytes, not a whole level of 2356", "start 3 at 900 7
// is off the grid"). Nothing is written anywhere.
TLevel ReadWholeLevel(std::span<const uint8_t> packed);

// Loads level file fileName (extension included, found ignoring letter case) from dataDir's
// level folder. The grid is zeroed first, so it is empty when loading fails; start keeps the
// values the file does not reach. Throws EFOpenError "Cannot open file "<full path>". <reason>"
// for a missing or unreadable file and EDecompressionError "Error" for corrupt data; neither
// leaves a temporary file behind.
void LoadMap(const std::filesystem::path& dataDir, const std::string& fileName, TMapGrid& grid,
             TStartPositions& start);

// Loads the level file at path as LoadMap does (the name used as spelt); its music theme goes
// to *music when given (empty when the file names none), the starts of players three and four
// to *moreStarts (none for a level of two). Throws EMapError "Level file "<full path>": <what
// MapMoreStarts says>", with grid left empty and start untouched, for what MapMoreStarts
// refuses.
void LoadMapFile(const std::filesystem::path& path, TMapGrid& grid, TStartPositions& start,
                 std::string* music = nullptr, std::vector<TPoint>* moreStarts = nullptr);

// The whole level of the file at path, as LoadMapFile reads it (starts from 0, 0 where the file
// ends early): level.Seats() says how many seats it offers, level.Starts() where they start.
TLevel LoadLevelFile(const std::filesystem::path& path);

}  // namespace bb
