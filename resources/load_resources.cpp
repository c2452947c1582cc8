/*
 * Fills a picture collection from the packed image archive and gives its colour table to the
 * display, either by unpacking the archive here or by taking over a matching preload.
 */
#include "resources/load_resources.h"

#include "resources/archive_preload.h"
#include "resources/packed_file.h"

namespace bb {

files::Path ArchivePath(const files::Path& dataDir) {
  return files::Resolve(files::Resolve(dataDir, "Data"), "gameRes.Dat");
}

void ReadArchiveFile(TPictureCollection& collection, const files::Path& dataDir) {
  LoadPackedFile(ArchivePath(dataDir), [&](const files::Path&, std::span<const uint8_t> inflated) {
    collection.LoadArchive(inflated);
  });
}

void LoadResources(TPictureCollection& collection, TDisplay& display, const files::Path& dataDir) {
  ReadArchiveFile(collection, dataDir);
  if (display.Initialized())
    collection.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  // ApplyPalette is handed the table built here, so this has to come after the archive is read and
  // before the palette is applied.
  collection.BuildColorTable();
  display.ApplyPalette(collection.ColorTable);
}

void LoadResources(TPictureCollection& collection, TDisplay& display, const files::Path& dataDir,
                   TArchivePreload* preload) {
  // The null test comes first because the other two call through preload; a preload for another
  // folder is left untaken.
  if (!preload || !preload->Available() || preload->DataDir() != dataDir) {
    LoadResources(collection, display, dataDir);
    return;
  }
  preload->TakeInto(collection);  // prepared, with its colour table built
  // Preloaded items arrive prepared, while the direct path leaves them unprepared without an
  // initialised display; this makes both paths end alike.
  if (!display.Initialized())
    collection.ForEachItem([](TPictureCollectionItem& item) { item.Unprepare(); });
  display.ApplyPalette(collection.ColorTable);
}

void CheckCatalogue(const TPictureCollection& collection) {
  for (const char* name : kImageCatalogue) collection.FindImage(name);
}

}  // namespace bb
