// map show / map build / map text / map check / maps: level files, their text sources, whether
// their starts are fair, and the level list.
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "resources/level_text.h"
#include "resources/map_file.h"
#include "resources/start_fairness.h"
#include "resources/zlib_codec.h"
#include "tools/commands.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

using nlohmann::json;

// FILE's level as the game would load it (start positions from 0, 0); with --raw FILE holds
// the inflated bytes, with --text it is a level source.
TLevel LoadLevel(const TArgs& args) {
  if (args.Has("--text")) {
    const std::vector<uint8_t> source = files::ReadAll(args.Positional[0], kMaxLevelTextBytes);
    return ParseLevelText(std::string(source.begin(), source.end()));
  }
  if (!args.Has("--raw")) return LoadLevelFile(args.Positional[0]);
  TLevel level{};
  const std::vector<uint8_t> bytes =
      files::ReadAll(args.Positional[0], kLevelFileLimits.InflatedBytes);
  level.MoreStarts = MapMoreStarts(bytes);
  ParseMap(bytes, level.Grid, level.Start);
  level.Music = MapMusic(bytes);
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
  for (const TPoint& point : level.Starts()) start.push_back({point.X, point.Y});
  json shown{{"grid", grid}, {"start", start}, {"seats", level.Seats()}};
  if (!level.Music.empty()) shown["music"] = level.Music;
  out << shown.dump(2) << "\n";
}

void RunText(const TArgs& args, std::ostream& out) {
  const TLevel level = LoadLevel(args);
  out << LevelToText(level);
}

// Every start's room and distance to its nearest rival; a level whose starts differ in either
// is an error that says how.
void RunCheck(const TArgs& args, std::ostream& out) {
  const std::vector<TStartMeasure> measures = MeasureStarts(LoadLevel(args));
  const std::vector<std::string> faults = StartUnfairness(measures);
  if (!faults.empty()) {
    std::string message = "the starts are not fair:";
    for (const std::string& fault : faults) message += " " + fault + ";";
    message.pop_back();
    throw EMapError(message);
  }
  json starts = json::array();
  for (const TStartMeasure& measure : measures)
    starts.push_back({{"cell", {measure.Cell.X, measure.Cell.Y}},
                      {"room", measure.Room},
                      {"rival", measure.RivalSteps}});
  out << json{{"seats", measures.size()}, {"starts", starts}}.dump(2) << "\n";
}

void RunBuild(const TArgs& args, std::ostream&) {
  const std::vector<uint8_t> source = files::ReadAll(args.Positional[0], kMaxLevelTextBytes);
  const TLevel level = ParseLevelText(std::string(source.begin(), source.end()));
  WriteFileReplacing(args.Positional[1], Deflate(SerializeLevel(level)));
}

void RunList(const TArgs& args, std::ostream& out) {
  out << json(ListMapNames(args.Positional[0])).dump(2) << "\n";
}

const TRegisterCommand kShow({"map show", "FILE [--raw|--text]", 1, {"--raw", "--text"}, RunShow});
const TRegisterCommand kText({"map text", "FILE [--raw|--text]", 1, {"--raw", "--text"}, RunText});
const TRegisterCommand kBuild({"map build", "TEXT OUT", 2, {}, RunBuild});
const TRegisterCommand kCheck(
    {"map check", "FILE [--raw|--text]", 1, {"--raw", "--text"}, RunCheck});
const TRegisterCommand kList({"maps", "DIR", 1, {}, RunList});

}  // namespace

}  // namespace bb::tool
