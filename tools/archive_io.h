#pragma once
// Loading an archive for the tool's commands the way the game does.
#include <filesystem>

#include "resources/picture_collection.h"

namespace bb::tool {

// Reads the archive file into list: a packed file through the packed-file protocol, or with
// raw the inflated archive itself.
void LoadArchiveFile(TPictureCollection& list, const std::filesystem::path& path, bool raw);

}  // namespace bb::tool
