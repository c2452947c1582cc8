#pragma once
// Loading the game's image archive at start-up.
#include <string>

#include "platform/display.h"
#include "platform/files.h"
#include "resources/picture_collection.h"

namespace bb {

class TArchivePreload;

// The image archive's path: dataDir/"Data"/"gameRes.Dat", each name found ignoring letter case.
files::Path ArchivePath(const files::Path& dataDir);

// Unpacks the archive (packed-file protocol), reads it into `collection`, prepares every item
// when the display is initialised, builds the colour table and hands it to the display. Errors
// of the protocol and the reader end it before the colour table is built.
void LoadResources(TPictureCollection& collection, TDisplay& display, const files::Path& dataDir);
// The same, taking the archive from preload when it was started for dataDir and not yet taken.
void LoadResources(TPictureCollection& collection, TDisplay& display, const files::Path& dataDir,
                   TArchivePreload* preload);

// Unpacks the archive and reads it into `collection`: the first steps of LoadResources.
void ReadArchiveFile(TPictureCollection& collection, const files::Path& dataDir);

// The names the game asks FindImage for.
inline constexpr const char* kImageCatalogue[] = {
    "title", "dialog", "flag", "Frame", "cursor",  "button",  "tile",   "box", "building",
    "P",     "boom",   "boob", "goods", "player1", "player2", "shadow", "dead"};

// Asks for every name of the catalogue, so that a missing image fails at start-up with
// EPictureCollectionError "Image '<name>' not found" instead of in the middle of a match.
void CheckCatalogue(const TPictureCollection& collection);

}  // namespace bb
