#pragma once
// The built game archive (Data/gameRes.Dat of the build tree, or $BB_FUZZ_ARCHIVE), read and
// prepared once per process, for the fuzz targets that play a match.
#include "resources/picture_collection.h"

namespace bb::fuzz {

TPictureCollection& GameImages();

}  // namespace bb::fuzz
