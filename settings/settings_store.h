#pragma once
// The settings file at one path: read at start, written back only when the settings change.
// The file's content never stops the game: what cannot be read falls back to the defaults.
#include <cstddef>
#include <filesystem>
#include <string>

#include "settings/settings.h"

namespace bb {

inline constexpr const char* kSettingsFileName = "settings.conf";
// A settings file is a few kilobytes; anything this large is no settings file and is not read.
inline constexpr size_t kMaxSettingsFileBytes = size_t(1) << 20;

class TSettingsStore {
 public:
  explicit TSettingsStore(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }
  // Where a damaged file is kept before it is rewritten: the path with ".bak" added.
  std::filesystem::path BackupPath() const;

  struct TLoaded {
    TSettings Settings;
    // One warning for everything wrong with the file; empty when nothing is.
    std::string Warning;
  };
  // Reads the file; a missing one gives the defaults and writes nothing. Damaged entries keep
  // their defaults, and (when repair is on) the file is copied to BackupPath() and rewritten
  // with what was understood (unknown entries kept). Never throws: failures end up in the
  // warning.
  TLoaded Load(bool repair = true);

  // Writes the settings (creating the folder) unless the file already holds them; returns
  // whether it wrote. New files an earlier save left beside it when it was killed (older than a
  // minute) are removed first. Throws EFCreateError when it cannot (the file is then as it was).
  bool Save(const TSettings& settings);

 private:
  std::filesystem::path path_;
  // What the file holds as far as this store knows.
  TSettings held_;
};

}  // namespace bb
