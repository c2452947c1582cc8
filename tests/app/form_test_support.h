#pragma once
// A headless game on the game's own built data, plus helpers to make damaged copies of it.
#include <filesystem>
#include <string>

#include "app/headless_game.h"

namespace bb::test {

// The build tree's data folder (Data/ and Map/ made from our sources).
inline std::filesystem::path BuiltDataDir() { return BB_BINARY_DIR; }

// A fresh folder under the system temp dir, removed with the object.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A copy of the built Data/ with an empty (or no) Map/ folder.
void CopyData(const std::filesystem::path& to, bool withMaps);

}  // namespace bb::test
