// The options screen's picture and mouse: every row is where the mouse finds it, and drawing
// shows the menu's state (the lit row moves with the selection).
#include "app/options_screen.h"

#include <gtest/gtest.h>

#include "platform/surface.h"

namespace bb {
namespace {

TEST(OptionsScreenTest, TheMouseFindsEveryRowAndNothingOutsideThem) {
  const TOptionsMenu menu{TSettings{}};
  std::vector<size_t> found;
  std::optional<size_t> last;
  for (int32_t y = 0; y < 600; ++y) {
    const auto row = OptionsRowAt(menu, 400, y);
    if (row && row != last) found.push_back(*row);
    last = row;
  }
  ASSERT_EQ(found.size(), menu.Rows().size());
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], i);
  EXPECT_FALSE(OptionsRowAt(menu, kOptionsPanel.Left - 1, 100));
  EXPECT_FALSE(OptionsRowAt(menu, kOptionsPanel.Right, 100));
}

TEST(OptionsScreenTest, TheLitRowFollowsTheSelection) {
  const auto fonts = TFontRenderer::CreateDefault();
  TOptionsMenu menu{TSettings{}};
  const auto draw = [&] {
    TSurface surface(800, 600);
    TTextCanvas canvas(surface, *fonts);
    DrawOptionsScreen(menu, canvas);
    return surface;
  };
  const auto rowY = [&](size_t row) {
    for (int32_t y = 0; y < 600; ++y)
      if (OptionsRowAt(menu, 400, y) == row) return y;
    return -1;
  };
  const TSurface first = draw();
  menu.Move(TMenuMove::Down);
  const TSurface second = draw();
  // Far right in the panel no text reaches: only the lighting differs there.
  const int32_t x = kOptionsPanel.Right - 25;
  EXPECT_NE(first.Pixel(x, rowY(0) + 5), second.Pixel(x, rowY(0) + 5));
  EXPECT_NE(first.Pixel(x, rowY(1) + 5), second.Pixel(x, rowY(1) + 5));
  EXPECT_EQ(first.Pixel(x, rowY(2) + 5), second.Pixel(x, rowY(2) + 5));
}

}  // namespace
}  // namespace bb
