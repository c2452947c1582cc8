// The screenshot notice's path: whole when it fits, else its leading folders left out so that
// the file's own name is still read.
#include "app/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/grid_font.h"

namespace bb {
namespace {

TEST(FitPathToWidth, KeepsTheFileNameAndDropsLeadingFolders) {
  TGridFont fonts;  // 6 pixels a character here
  const struct {
    const char* Path;
    int32_t Width;
    const char* Shown;
  } cases[] = {
      {"/home/ann/Pictures/shot.png", 200, "/home/ann/Pictures/shot.png"},
      {"/home/ann/Pictures/shot.png", 150, "…/ann/Pictures/shot.png"},
      {"/home/ann/Pictures/shot.png", 120, "…/Pictures/shot.png"},
      {"/home/ann/Pictures/shot.png", 70, "…/shot.png"},
      // A name wider than all the room: cut at its end like any line.
      {"/a/bangbang-20270102-134500.png", 60, nullptr},
  };
  for (const auto& c : cases) {
    const std::string shown = FitPathToWidth(fonts, 12, c.Path, c.Width);
    EXPECT_LE(fonts.Render(12, shown).Width, c.Width) << c.Path;
    if (c.Shown) {
      EXPECT_EQ(shown, c.Shown) << c.Path << " in " << c.Width;
    }
  }
}

}  // namespace
}  // namespace bb
