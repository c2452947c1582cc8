// Level sources are text that anyone edits: a source either reads or fails with ELevelTextError
// "line L, column C: <fault>"; what reads writes back to a source that reads to the same level.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "resources/level_text.h"
#include "resources/map_file.h"

using namespace bb;

namespace {

// A positive number at text[at], then after; moves at past both.
bool Number(std::string_view text, size_t& at, std::string_view after) {
  const size_t first = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == first || text[first] == '0' || text.substr(at, after.size()) != after) return false;
  at += after.size();
  return true;
}

// "line L, column C: <fault>", L and C from 1.
bool NamesItsPlace(std::string_view message) {
  if (!message.starts_with("line ")) return false;
  size_t at = 5;
  return Number(message, at, ", column ") && Number(message, at, ": ") && at < message.size();
}

}  // namespace

int bb::fuzz::LevelTextOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TLevel level;
  const bool ok = fuzz::GameErrorsOnly([&] { level = ParseLevelText(text); },
                                       [&](const Exception& error) {
                                         fuzz::RequireClass(error, {"ELevelTextError"});
                                         fuzz::Require(NamesItsPlace(error.what()),
                                                       "error without its line and column");
                                       });
  if (!ok) return 0;

  const std::string source = LevelToText(level);
  fuzz::GameErrorsOnly(
      [&] {
        fuzz::Require(ParseLevelText(source) == level, "written source reads to another level");
      },
      [&](const Exception& error) {
        fuzz::Fault(std::string("written source does not read: ") + error.what());
      });
  TMapGrid grid{};
  TStartPositions start{};
  const std::vector<uint8_t> file = SerializeLevel(level);
  ParseMap(file, grid, start);
  fuzz::Require(grid == level.Grid && start == level.Start, "the level file gives another level");
  fuzz::Require(MapMusic(file) == level.Music, "the level file names another music theme");
  fuzz::Require(MapMoreStarts(file) == level.MoreStarts,
                "the level file gives other starts for players three and four");
  return 0;
}

BB_FUZZ_TARGET(fuzz::LevelTextOneInput)
