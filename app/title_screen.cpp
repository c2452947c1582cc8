/*
 * Looks up the "title" image at each call and draws it.
 */
#include "app/screens.h"

namespace bb {

void DrawTitleScreen(TSurface& surface, TPictureCollection& images) {
  images.FindImage("title").DrawPattern(surface, 0, 0, 0);
}

}  // namespace bb
