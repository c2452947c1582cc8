#pragma once
// Reading the image archive: a resource header, then a component stream ("TPF0") whose root
// holds the collection of image items ("List") and optionally a colour table
// ("List.ColorTable").
#include <cstdint>
#include <span>

namespace bb {

class TPictureCollection;

// Empties `list` and fills it from the inflated archive bytes; also sets its root name and, when
// the archive has one, its ColorTable. Errors (the items read so far stay in the list):
// - EInvalidImage "Invalid stream format": no resource header (also an empty archive);
// - EReadError "Invalid stream format": no "TPF0" signature, or child objects;
// - EReadError "Stream read error": the data ends early;
// - EComponentError "''<name>'' is not a valid component name": a root name that is no
//   identifier;
// - anything that goes wrong inside a property (unknown name "Property <name> does not exist",
//   "Invalid property path", "Invalid property value", missing bytes, EInvalidGraphic for a bad
//   picture) as EReadError "Error reading <object>.<path>: <message>", where <object> is the
//   root's name (its class name "TPictureCollectionComponent" when it has none) or
//   "TPictureCollectionItem" for an item; an item's error is wrapped again for "List".
void ReadArchive(std::span<const uint8_t> archive, TPictureCollection& list);

}  // namespace bb
