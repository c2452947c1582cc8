#pragma once
// The game's sounds made ready to play: every effect source of a folder rendered to samples and
// every song read, by name (the file name without ".txt"). Sources are read and rendered in one
// go; a source that cannot be read is left out with a warning, so one bad file never silences
// the rest.
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sound/effect.h"
#include "sound/song.h"

namespace bb {

// The folders of the sources within the game's data folder.
inline constexpr const char* kEffectsFolder = "Sounds";
inline constexpr const char* kMusicFolder = "Music";
// A source is a few kilobytes of text; a file past this is none.
inline constexpr size_t kMaxSoundSourceBytes = size_t(1) << 20;

struct TRenderedEffect {
  std::vector<float> Samples;
  int32_t Voices = 2;
};

struct TSoundLibrary {
  std::map<std::string, TRenderedEffect, std::less<>> Effects;
  std::map<std::string, std::shared_ptr<const TSong>, std::less<>> Songs;
};

// Reads dataDir/Sounds/*.txt and dataDir/Music/*.txt. Missing folders give no sounds; each
// source that fails puts one line on warnings.
TSoundLibrary LoadSoundLibrary(const std::filesystem::path& dataDir, std::ostream& warnings);

}  // namespace bb
