/*
 * Draws the end-of-match dialog from its arguments alone, with one line of text and one flag for
 * each side, and leaves both players unchanged.
 */
#include "app/screens.h"

namespace bb {

void DrawResultScreen(TSurface& surface, TTextCanvas& canvas, TPictureCollection& images,
                      const TPlayerSprite* player1, const TPlayerSprite* player2,
                      const std::string& name1, const std::string& name2) {
  images.FindImage("dialog").DrawPattern(surface, 100, 100, 0);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clRed;
  canvas.Font.SetSize(12);
  TPictureCollectionItem& flag = images.FindImage("flag");
  const auto line = [&](const TPlayerSprite* player, const std::string& name, int32_t textY,
                        int32_t flagY) {
    // A null player counts as not defeated, so that side gets the winning text and flag pattern 0.
    const bool defeated = player && player->Defeated;
    canvas.TextOut(120, textY, name + (defeated ? " 失败！" : " 胜利！"));
    flag.DrawPattern(surface, 120, flagY, defeated ? 1 : 0);
  };
  line(player1, name1, 130, 150);
  line(player2, name2, 210, 230);
  canvas.Release();
}

}  // namespace bb
