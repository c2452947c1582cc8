#pragma once
#include <string>

// Turning drawn-with-transparency art into keyed pictures: the game has no alpha, only a key
// colour that is left out when drawing.
#include "platform/color.h"
#include "sprites/picture.h"
#include "tools/png_io.h"

namespace bb::tool {

// The PNG as a picture of an item with the given key. Without an alpha channel the pixels are
// taken as they are (key-coloured pixels are meant to vanish). With one, every pixel of alpha
// below 128 becomes the key colour and every other pixel is opaque with its own colour; and
// when the item is drawn transparent, an opaque pixel that the 16-bit display would see as the
// key (same RGB565) is moved one step in green, so that it does not vanish with the
// background. A key of clNone counts as black.
TPicture KeyedPicture(const TPngImage& png, TColor transparentColor, bool transparent);

// For an item drawn opaque: throws EInvalidGraphic naming the item and its file when any pixel
// of the PNG is not fully opaque. Such a pixel would show as the key colour (an SVG that did not
// render in full leaves a see-through area, say).
void CheckOpaque(const TPngImage& png, const std::string& itemName, const std::string& fileName);

}  // namespace bb::tool
