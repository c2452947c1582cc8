// Flip keeps only the changed rows of each presented frame: over a run of frames changed in
// different bands (top, bottom, middle, several, none), a frame is presented exactly when it
// differs from the last one presented, the backend is told exactly the rows that differ, and
// (taking only those rows) it ends up with exactly that frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/headless_backend.h"

namespace bb {
namespace {

// Remembers the band of rows each present was told had changed.
class TBandBackend : public THeadlessBackend {
 public:
  using THeadlessBackend::Present;
  void Present(const TSurface& frame, int32_t firstRow, int32_t lastRow) override {
    First = firstRow;
    Last = lastRow;
    THeadlessBackend::Present(frame, firstRow, lastRow);
  }
  int32_t First = -1, Last = -1;
};

// The rows [first, last) outside which a and b are the same (all rows when sizes differ).
std::pair<int32_t, int32_t> RowsThatDiffer(const TSurface& a, const TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return {0, a.Height()};
  int32_t first = a.Height(), last = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        first = std::min(first, y);
        last = y + 1;
        break;
      }
  return {first, last};
}

TEST(DisplayFlip, PresentsExactlyTheFramesThatDifferFromTheLastPresented) {
  TBandBackend backend;
  TBlankFontRenderer fonts;
  TDisplay display(backend, fonts);
  display.Initialize();
  TSurface& back = display.Surface();
  const int32_t h = TDisplay::kHeight, w = TDisplay::kWidth;
  // Each step: the rows set to a value (none: the frame stays as it is).
  const struct {
    std::vector<int32_t> Rows;
    uint16_t Value;
  } steps[] = {
      {{}, 0},
      {{0}, 1},
      {{0}, 1},
      {{h - 1}, 2},
      {{h - 1}, 2},
      {{300, 301}, 3},
      {{300}, 3},
      {{299, 302}, 3},
      {{0, h - 1}, 4},
      {{150}, 5},
      {{0, 150, h - 1}, 0},
      {{150}, 0},
      {{}, 0},
  };
  TSurface shown;  // what the backend was last given
  size_t presents = 0;
  bool first = true;
  for (const auto& step : steps) {
    for (const int32_t row : step.Rows)
      for (int32_t x = 0; x < w; x += 37) back.SetPixel(x, row, step.Value);
    const bool differs = first || !(back == shown);
    first = false;
    EXPECT_EQ(display.Flip(), differs);
    if (differs) {
      EXPECT_EQ(std::make_pair(backend.First, backend.Last), RowsThatDiffer(back, shown));
      shown = back;
      ++presents;
    }
    ASSERT_EQ(backend.PresentCount(), presents);
    ASSERT_TRUE(backend.LastPresented() == shown);
  }
}

}  // namespace
}  // namespace bb
