/*
 * Builds the library in two passes, effects then songs, through one loop that reads each file and
 * passes its text to a callback. The callbacks parse and store; what they throw ends in that loop
 * as a warning.
 */
#include "sound/sound_library.h"

#include "platform/files.h"
#include "platform/warnings.h"

namespace bb {
namespace {

// The view borrows bytes and is valid only while that vector lives.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Calls load(name, text) for every source of the folder; warns about those that throw.
template <class TLoad>
void ForEachSource(const std::filesystem::path& dir, std::ostream& warnings, TLoad load) {
  for (const std::string& file : files::ListFiles(dir, ".txt")) {
    try {
      const auto bytes = files::ReadAll(dir / file, kMaxSoundSourceBytes);
      // Cutting the 4 characters of ".txt" gives the key: "explosion.txt" becomes "explosion".
      load(file.substr(0, file.size() - 4), file, AsText(bytes));
    } catch (const std::exception& error) {
      Warn(warnings, TWarnTag::General, "sound left out: " + DescribeError(error));
    }
  }
}

}  // namespace

TSoundLibrary LoadSoundLibrary(const std::filesystem::path& dataDir, std::ostream& warnings) {
  TSoundLibrary library;
  ForEachSource(dataDir / kEffectsFolder, warnings,
                [&](std::string name, const std::string& file, std::string_view text) {
                  const TEffectSource effect = ParseEffect(text, file);
                  // The right side of an assignment is evaluated first, so a render that throws
                  // leaves no empty entry in the map.
                  library.Effects[std::move(name)] = {RenderEffect(effect), effect.Voices};
                });
  ForEachSource(dataDir / kMusicFolder, warnings,
                [&](std::string name, const std::string& file, std::string_view text) {
                  library.Songs[std::move(name)] =
                      std::make_shared<const TSong>(ParseSong(text, file));
                });
  return library;
}

}  // namespace bb
