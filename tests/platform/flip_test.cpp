// Flip keeps only the changed rows of each presented frame: over a run of frames changed in
// different bands (top, bottom, middle, several, none), a frame is presented exactly when it
// differs from the last one presented, and the backend gets exactly that frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/headless_backend.h"

namespace bb {
namespace {

class TNoFont : public TFontRenderer {
 public:
  const TTextBitmap& Render(int32_t, std::string_view) override { return empty_; }
  size_t RasterisedCount() const override { return 0; }

 private:
  TTextBitmap empty_;
};

TEST(DisplayFlip, PresentsExactlyTheFramesThatDifferFromTheLastPresented) {
  THeadlessBackend backend;
  TNoFont fonts;
  TDisplay display(backend, fonts);
  display.Initialize();
  TSurface& back = display.Surface();
  const int32_t h = TDisplay::kHeight, w = TDisplay::kWidth;
  // Each step: the rows set to a value (none: the frame stays as it is).
  const struct {
    std::vector<int32_t> Rows;
    uint16_t Value;
  } steps[] = {
      {{}, 0},           {{0}, 1},         {{0}, 1},        {{h - 1}, 2}, {{h - 1}, 2},
      {{300, 301}, 3},   {{300}, 3},       {{299, 302}, 3}, {{0, h - 1}, 4}, {{150}, 5},
      {{0, 150, h - 1}, 0}, {{150}, 0},    {{}, 0},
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
      shown = back;
      ++presents;
    }
    ASSERT_EQ(backend.PresentCount(), presents);
    ASSERT_TRUE(backend.LastPresented() == shown);
  }
}

}  // namespace
}  // namespace bb
