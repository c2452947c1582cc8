#pragma once
// The pictures with words drawn in, in the language shown: Data/<language>/gameRes.Dat holds
// each picture whose words that language draws differently from the original, under the name
// of the picture it stands in for (the build draws them from the catalogues). A language whose
// words are all the original's, or that has no such archive, shows the original pictures.
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "resources/picture_collection.h"

namespace bb {

// Data/<language>/gameRes.Dat of dataDir, each name found ignoring letter case.
files::Path LanguageArchivePath(const files::Path& dataDir, const std::string& language);

class TLanguagePictures {
 public:
  // Shows language's pictures in collection in place of the originals; "" shows the originals.
  // The items stay the same objects (the screens and sprites hold them): only their pictures
  // change, prepared again when they were prepared. An archive that cannot be read, or that
  // holds a picture the collection has not or of another size than the original's, throws
  // (EPictureCollectionError, or the archive's reader errors) and leaves shown what was.
  // language must be a catalogue's name (IsLanguageName) or "".
  void Show(TPictureCollection& collection, const files::Path& dataDir,
            const std::string& language);

  // The language whose pictures are shown: "" for the originals.
  const std::string& Shown() const { return shown_; }

 private:
  void ShowOriginals();

  // The items showing another language's picture, each with its original picture.
  std::vector<std::pair<TPictureCollectionItem*, TPicture>> originals_;
  std::string shown_;
};

}  // namespace bb
