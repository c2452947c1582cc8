#pragma once
// A font with known metrics for the toolkit's tests.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text_canvas.h"

namespace bb {

// A font with known metrics: ASCII characters 6 pixels wide, others 12, cells 16 high; each
// character inks its whole cell except the first column.
class TGridFont : public TFontRenderer {
 public:
  const TTextBitmap& Render(int32_t, std::string_view utf8) override {
    auto [it, added] = cache_.try_emplace(std::string(utf8));
    if (!added) return it->second;
    ++rasterised_;
    TTextBitmap& b = it->second;
    std::vector<int32_t> widths;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) widths.push_back(c < 0x80 ? 6 : 12);
    for (int32_t w : widths) b.Width += w;
    b.Height = 16;
    b.Coverage.assign(size_t(b.Width) * 16, 0);
    int32_t left = 0;
    for (int32_t w : widths) {
      for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = left + 1; x < left + w; ++x) b.Coverage[size_t(y * b.Width + x)] = 255;
      left += w;
    }
    return b;
  }
  size_t RasterisedCount() const override { return rasterised_; }

 private:
  std::unordered_map<std::string, TTextBitmap> cache_;
  size_t rasterised_ = 0;
};

}  // namespace bb
