// map show / map build / map text / maps: level files, their text sources and the level list.
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "resources/level_text.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"
#include "tools/commands.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

using nlohmann::json;

// FILE's level as the game would load it (start positions from 0, 0); with --raw FILE holds
// the inflated bytes.
TLevel LoadLevel(const TArgs& args) {
  TLevel level{};
  if (args.Has("--raw")) {
    const std::vector<uint8_t> bytes =
        files::ReadAll(args.Positional[0], kLevelFileLimits.InflatedBytes);
    ParseMap(bytes, level.Grid, level.Start);
    level.Music = MapMusic(bytes);
  } else {
    LoadMapFile(args.Positional[0], level.Grid, level.Start, &level.Music);
  }
  return level;
}

void RunShow(const TArgs& args, std::ostream& out) {
  const TLevel level = LoadLevel(args);
  json grid = json::array();
  for (const auto& column : level.Grid) {
    json cells = json::array();
    for (const TMapCell& cell : column)
      cells.push_back({{"ground", cell.Ground},
                       {"obstacle", cell.Obstacle},
                       {"pushable", cell.Pushable},
                       {"breakable", cell.Breakable}});
    grid.push_back(std::move(cells));
  }
  json start = json::array();
  for (const TPoint& point : level.Start) start.push_back({point.X, point.Y});
  json shown{{"grid", grid}, {"start", start}};
  if (!level.Music.empty()) shown["music"] = level.Music;
  out << shown.dump(2) << "\n";
}

void RunText(const TArgs& args, std::ostream& out) {
  const TLevel level = LoadLevel(args);
  out << LevelToText(level.Grid, level.Start, level.Music);
}

void RunBuild(const TArgs& args, std::ostream&) {
  const std::vector<uint8_t> source = files::ReadAll(args.Positional[0], kMaxLevelTextBytes);
  const TLevel level = ParseLevelText(std::string(source.begin(), source.end()));
  WriteFileReplacing(args.Positional[1],
                     Deflate(SerializeMap(level.Grid, level.Start, level.Music)));
}

void RunList(const TArgs& args, std::ostream& out) {
  out << json(ListMapNames(args.Positional[0])).dump(2) << "\n";
}

const TRegisterCommand kShow({"map show", "FILE [--raw]", 1, {"--raw"}, RunShow});
const TRegisterCommand kText({"map text", "FILE [--raw]", 1, {"--raw"}, RunText});
const TRegisterCommand kBuild({"map build", "TEXT OUT", 2, {}, RunBuild});
const TRegisterCommand kList({"maps", "DIR", 1, {}, RunList});

}  // namespace

}  // namespace bb::tool
