// A level file, once inflated, is read byte for byte (ParseMap never fails), and whatever grid
// and start positions it holds must play: the level is built, every player is made, and the
// match runs under the scripted keys that follow the level's bytes.
//
// Input: up to 2356 bytes of level file, then two bytes a frame: the first player's keys (bits
// 0..4: up, down, left, right, bomb) with the frame's lag in bits 5..6 (1..4), then the second
// player's keys. When the first byte after the level has bit 7 set, it says only that the level
// is for four: the 16 bytes after it are what a level file holds for the starts of players three
// and four (read or refused as a level file's are), and every frame has four bytes, one a seat.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/game_images.h"
#include "game/match.h"
#include "resources/level_text.h"
#include "resources/map_file.h"

using namespace bb;

namespace {

// A played frame costs milliseconds under the sanitizers: a level is played a little beyond its
// script (at the longest lag, so that a bomb laid goes off), and long scripts are cut short.
constexpr size_t kFramesAfterScript = 80;
constexpr size_t kMaxFrames = 320;

}  // namespace

int bb::fuzz::MapOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::span<const uint8_t> level = bytes.first(std::min(size, kMapFileBytes));

  // Start positions the file does not reach keep their values.
  TMapGrid grid{};
  const TStartPositions previous{TPoint{-7, 11}, TPoint{13, -17}};
  TStartPositions start = previous;
  ParseMap(bytes, grid, start);
  const std::vector<uint8_t> written = SerializeMap(grid, start);
  fuzz::Require(written.size() == kMapFileBytes, "SerializeMap did not give 2356 bytes");
  fuzz::Require(std::equal(level.begin(), level.end(), written.begin()),
                "the grid does not hold the file's bytes");
  const std::vector<uint8_t> untouched = SerializeMap(TMapGrid{}, previous);
  fuzz::Require(std::equal(written.begin() + long(level.size()), written.end(),
                           untouched.begin() + long(level.size())),
                "bytes the file does not reach were changed");

  std::vector<TPoint> moreStarts;
  std::span<const uint8_t> script = bytes.subspan(level.size());
  if (level.size() == kMapFileBytes && !script.empty() && (script[0] & 0x80) != 0) {
    const std::span<const uint8_t> more =
        script.subspan(1, std::min<size_t>(script.size() - 1, 16));
    script = script.subspan(1 + more.size());
    std::vector<uint8_t> file = written;
    file.insert(file.end(), more.begin(), more.end());
    const bool read = fuzz::GameErrorsOnly(
        [&] { moreStarts = MapMoreStarts(file); },
        [](const Exception& error) { fuzz::RequireClass(error, {"EMapError"}); });
    if (!read) return 0;
    const bool musicLine = more.size() >= 6 && std::equal(more.begin(), more.begin() + 6, "music ");
    fuzz::Require(moreStarts.size() == 2 || (moreStarts.empty() && (more.empty() || musicLine)),
                  "the starts of players three and four were neither read nor refused");
    if (!moreStarts.empty())
      fuzz::Require(SerializeMap(grid, start, {}, moreStarts) == file,
                    "the starts of players three and four are written back otherwise");
  }
  const size_t seats = 2 + moreStarts.size();

  // Every level file has a source that reads back to it.
  fuzz::GameErrorsOnly(
      [&] {
        const TLevel back = ParseLevelText(LevelToText(grid, start, {}, moreStarts));
        fuzz::Require(back.Grid == grid && back.Start == start && back.MoreStarts == moreStarts,
                      "the level source gives another level");
      },
      [&](const Exception& error) {
        fuzz::Fault(std::string("the source written for a level does not read: ") + error.what());
      });

  TMatchSetup setup;
  setup.Map = grid;
  setup.StartPos = start;
  setup.MoreStarts = moreStarts;
  setup.Random.Seed(1);
  setup.StartTick = 1000000;
  TMatch match(fuzz::GameImages(), std::move(setup));
  TSurface screen(kMatchViewWidth, kMatchViewHeight);
  const size_t frames = std::min(script.size() / seats + kFramesAfterScript, kMaxFrames);
  std::vector<TPlayerCommand> commands(seats);
  for (size_t f = 0; f < frames && match.FMatchPhase == kMatchPlaying; ++f) {
    const bool scripted = seats * f + seats - 1 < script.size();
    const uint8_t one = scripted ? script[seats * f] : 0x60;
    for (size_t seat = 0; seat < seats; ++seat)
      commands[seat] = TPlayerCommand::FromBits(seat == 0  ? one
                                                : scripted ? script[seats * f + seat]
                                                           : 0);
    const int32_t lag = 1 + ((one >> 5) & 3);
    match.Tick(16 * uint32_t(lag), lag, commands);
    match.Draw(screen);
  }
  return 0;
}

BB_FUZZ_TARGET(fuzz::MapOneInput)
