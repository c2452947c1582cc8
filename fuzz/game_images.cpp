/*
 * Loads the image archive into a function-level static on the first call and prepares each item;
 * later calls return the same collection. The work sits in the initialiser of a second static,
 * which must follow the collection it fills. A failed load exits with 2.
 */
#include "fuzz/game_images.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "resources/packed_file.h"
#include "resources/zlib_codec.h"

namespace bb::fuzz {

TPictureCollection& GameImages() {
  static TPictureCollection images;
  static const bool loaded = [] {
    const char* chosen = std::getenv("BB_FUZZ_ARCHIVE");
    const files::Path path =
        chosen ? files::Path(chosen) : files::Path(BB_BINARY_DIR) / "Data" / "gameRes.Dat";
    try {
      images.LoadArchive(Inflate(files::ReadAll(path, kPackedFileLimits.FileBytes)));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "cannot load the game archive %s: %s\n", path.c_str(), error.what());
      std::exit(2);
    }
    images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
    return true;
  }();
  (void)loaded;
  return images;
}

}  // namespace bb::fuzz
