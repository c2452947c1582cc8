/*
 * Swaps pictures of a collection for those in a language's archive and keeps the displaced
 * originals to put back later. Show first loads and checks the whole archive against the
 * originals, then restores those, and last moves the new pictures in, so an archive that fails a
 * check leaves the collection as it was.
 */
#include "resources/language_pictures.h"

#include "resources/errors.h"
#include "resources/packed_file.h"
#include "texts/translation.h"

namespace bb {
namespace {

void SetPicture(TPictureCollectionItem& item, TPicture picture) {
  const bool prepared = item.Prepared();
  item.Picture = std::move(picture);
  if (prepared) item.Prepare();
}

std::string Size(const TPicture& picture) {
  return std::to_string(picture.Width) + "x" + std::to_string(picture.Height);
}

}  // namespace

files::Path LanguageArchivePath(const files::Path& dataDir, const std::string& language) {
  return files::Resolve(files::Resolve(files::Resolve(dataDir, "Data"), language), "gameRes.Dat");
}

void TLanguagePictures::Show(TPictureCollection& collection, const files::Path& dataDir,
                             const std::string& language) {
  if (language == shown_) return;
  if (!language.empty() && !IsLanguageName(language))
    throw EPictureCollectionError("\"" + language + "\" is not the name of a language");
  // Everything is read and checked before anything is shown.
  TPictureCollection loaded;
  const files::Path archive =
      language.empty() ? files::Path() : LanguageArchivePath(dataDir, language);
  // Without an archive `loaded` stays empty: nothing is replaced, the originals come back, and
  // shown_ still becomes the language.
  if (!archive.empty() && files::Exists(archive)) {
    LoadPackedFile(archive, [&](const files::Path&, std::span<const uint8_t> inflated) {
      loaded.LoadArchive(inflated);
    });
  }
  std::vector<std::pair<TPictureCollectionItem*, TPicture*>> replacing;
  for (int32_t i = 0; i < loaded.Count(); ++i) {
    TPictureCollectionItem& picture = loaded.Item(i);
    TPictureCollectionItem& item = collection.FindImage(picture.Name());
    const TPicture& original = [&]() -> const TPicture& {
      // While another language is shown, item.Picture is that language's picture, so the size to
      // compare with comes from the original kept here.
      for (const auto& [shown, kept] : originals_)
        if (shown == &item) return kept;
      return item.Picture;
    }();
    if (picture.Picture.Width != original.Width || picture.Picture.Height != original.Height)
      throw EPictureCollectionError("Image '" + picture.Name() + "' of " +
                                    files::FullPath(archive) + " is " + Size(picture.Picture) +
                                    ", the game's is " + Size(original));
    replacing.emplace_back(&item, &picture.Picture);
  }
  // Must come before the loop, so that what the loop puts into originals_ is an original and not
  // the previous language's picture.
  ShowOriginals();
  for (const auto& [item, picture] : replacing) {
    originals_.emplace_back(item, std::move(item->Picture));
    SetPicture(*item, std::move(*picture));
  }
  shown_ = language;
}

void TLanguagePictures::ShowOriginals() {
  for (auto& [item, original] : originals_) SetPicture(*item, std::move(original));
  originals_.clear();
  shown_.clear();
}

}  // namespace bb
