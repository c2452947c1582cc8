#pragma once
// The three screens as views: each draws what the form's widgets and the match show, and none
// changes either. The form decides which screen is on and moves between them.
#include <cstdint>
#include <string>

#include "game/match.h"
#include "game/player.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"
#include "resources/picture_collection.h"

namespace bb {

// The title picture; the form's widgets are drawn over it by the form.
void DrawTitleScreen(TSurface& surface, TPictureCollection& images);
// The play screen's help block: frame rate, keys and credits.
void DrawPlayHelp(TTextCanvas& canvas, int32_t framesPerSecond);
// A player's hit-point bar and count above its figure.
void DrawHitPoints(TTextCanvas& canvas, const TPlayerSprite& player);
// The result dialog naming the winner and the loser.
void DrawResultScreen(TSurface& surface, TTextCanvas& canvas, TPictureCollection& images,
                      const TPlayerSprite* player1, const TPlayerSprite* player2,
                      const std::string& name1, const std::string& name2);

}  // namespace bb
