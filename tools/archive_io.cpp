/*
 * Fills a picture collection from disk, passing either the path or the unpacked bytes to the
 * collection's own reader.
 */
#include "tools/archive_io.h"

#include "resources/packed_file.h"

namespace bb::tool {

void LoadArchiveFile(TPictureCollection& list, const std::filesystem::path& path, bool raw) {
  if (raw) {
    list.LoadArchive(path);
    return;
  }
  LoadPackedFile(path, [&](const files::Path&, std::span<const uint8_t> inflated) {
    list.LoadArchive(inflated);
  });
}

}  // namespace bb::tool
