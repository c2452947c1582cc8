#pragma once
// Writing the image archive as the game's own tools write it, and packing it.
#include <cstdint>
#include <vector>

namespace bb {

class TPictureCollection;

// The inflated archive of `list`: resource header (0xFF, type 10, the resource name, flags
// 0x1030, stream length), then "TPF0", class "TPictureCollectionComponent", the list's root
// name, "List.ColorTable" and "List" with every item's properties in stored order (SkipHeight
// and SkipWidth left out when 0, "Picture.Data" left out without a picture; pictures as "TDIB").
// Throws EComponentError when the root name is no identifier.
std::vector<uint8_t> WriteArchive(const TPictureCollection& list);

// The same, deflated: the bytes of a "gameRes.Dat".
std::vector<uint8_t> WritePackedArchive(const TPictureCollection& list);

}  // namespace bb
