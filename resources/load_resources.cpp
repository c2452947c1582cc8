#include "resources/load_resources.h"

#include "resources/packed_file.h"

namespace bb {

files::Path ArchivePath(const files::Path& dataDir) {
  return files::Resolve(files::Resolve(dataDir, "Data"), "gameRes.Dat");
}

void LoadResources(TPictureCollection& collection, TDisplay& display, const files::Path& dataDir) {
  LoadPackedFile(ArchivePath(dataDir),
                 [&](const files::Path&, std::span<const uint8_t> inflated) {
                   collection.LoadArchive(inflated);
                 });
  if (display.Initialized()) collection.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  collection.BuildColorTable();
  display.ApplyPalette(collection.ColorTable);
}

void CheckCatalogue(const TPictureCollection& collection) {
  for (const char* name : kImageCatalogue) collection.FindImage(name);
}

}  // namespace bb
