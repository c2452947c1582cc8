#pragma once
// Running `sim` and `replay` from tests: a data folder of the built archive plus small levels
// made for the case (built with the tool's own `map build`), input scripts, and the printed
// states as JSON.
#include <filesystem>
#include <string>
#include <vector>

#include "tool_fixture.h"

namespace bb::test {

// An open grass field, player one in cell (0, 0) and player two three cells to the right, out of
// reach of player one's fire.
constexpr const char* kDuelLevel =
    "legend:\n"
    ". ground 1\n"
    "1 ground 1 start 1\n"
    "2 ground 1 start 2\n"
    "grid:\n"
    "1..2...........\n"
    "...............\n...............\n...............\n...............\n...............\n"
    "...............\n...............\n...............\n...............\n...............\n"
    "...............\n...............\n";

// Player one in cell (0, 0) with a crate right beside it in (1, 0); player two far away.
constexpr const char* kCrateLevel =
    "legend:\n"
    ". ground 1\n"
    "B ground 1 obstacle 1 breakable\n"
    "1 ground 1 start 1\n"
    "2 ground 1 start 2\n"
    "grid:\n"
    "1B.............\n"
    "...............\n...............\n...............\n...............\n...............\n"
    "...............\n...............\n...............\n...............\n...............\n"
    "...............\n..............2\n";

class SimTest : public ToolTest {
 protected:
  // A data folder holding the built archive and the given levels (name, level text).
  fs::path MakeData(const std::vector<std::pair<std::string, std::string>>& levels) {
    const fs::path data = dir / "data";
    fs::create_directories(data / "Data");
    fs::create_directories(data / "Map");
    fs::copy_file(fs::path(BB_BINARY_DIR) / "Data" / "gameRes.Dat", data / "Data" / "gameRes.Dat");
    for (const auto& [name, text] : levels) {
      const fs::path source = dir / (name + ".txt");
      WriteText(source, text);
      const TToolRun built =
          Run({"map", "build", source.string(), (data / "Map" / (name + ".map")).string()});
      EXPECT_EQ(built.Exit, 0) << built.Err;
    }
    return data;
  }

  fs::path WriteText(const fs::path& path, const std::string& text) {
    const std::string bytes = text;
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return path;
  }

  // The state lines of a successful run.
  std::vector<nlohmann::json> States(const std::vector<std::string>& args) {
    const TToolRun run = Run(args);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return ParseLines(run.Out);
  }

  static std::vector<nlohmann::json> ParseLines(const std::string& out) {
    std::vector<nlohmann::json> states;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      states.push_back(nlohmann::json::parse(line));
    return states;
  }
};

}  // namespace bb::test
