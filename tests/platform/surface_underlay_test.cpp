// A whole-surface picture drawn with DrawWhole is copied in only where it shows, when the pixels
// are next needed. Whatever is drawn afterwards (plain, keyed, row tables, fills, text rows,
// pixels set), in whatever order and however clipped, the surface must read exactly as if the
// picture had been copied at once; the same for copies of it, drawing it onto itself and a
// picture whose owner let go of it meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/surface.h"

namespace bb {
namespace {

constexpr int32_t kW = 61, kH = 37;
constexpr uint16_t kKey = 0xF81F;

std::shared_ptr<const TSurface> Picture(uint32_t seed) {
  auto s = std::make_shared<TSurface>(kW, kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) s->SetPixel(x, y, uint16_t(seed * 7919 + uint32_t(x) * 31 + uint32_t(y) * 1009));
  return s;
}

// A sprite sheet: keyed margins and holes, so row tables have every kind of row.
TSurface Sprites() {
  TSurface s(48, 30);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const bool keyed = x < y % 6 || x >= 48 - y % 5 || (y % 7 == 3 && x % 9 == 4) || y == 11;
      s.SetPixel(x, y, keyed ? kKey : uint16_t(0x1000 + x + 64 * y));
    }
  return s;
}

std::vector<TKeyedRow> RowsOf(const TSurface& src, const TRect& r) {
  std::vector<TKeyedRow> rows;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    TKeyedRow row{r.Right - r.Left, 0, true};
    for (int32_t x = r.Left; x < r.Right; ++x)
      if (src.Pixel(x, y) != kKey) {
        row.First = std::min(row.First, x - r.Left);
        row.Last = x - r.Left + 1;
      }
    for (int32_t x = r.Left + row.First; x < r.Left + row.Last; ++x) row.Solid &= src.Pixel(x, y) != kKey;
    if (row.Last <= row.First) row = {};
    rows.push_back(row);
  }
  return rows;
}

// The same operation on a surface that puts the whole picture off (lazy) and on one that copies
// it at once (eager); the two must always read the same.
class TTwin {
 public:
  TTwin() : lazy_(kW, kH), eager_(kW, kH) {}

  void Whole(const std::shared_ptr<const TSurface>& picture) {
    lazy_.DrawWhole(picture);
    eager_.Draw(0, 0, *picture, {0, 0, kW, kH}, std::nullopt);
  }
  template <class TOp>
  void Both(TOp op) {
    op(lazy_);
    op(eager_);
  }
  TSurface& Lazy() { return lazy_; }
  const TSurface& Eager() const { return eager_; }

 private:
  TSurface lazy_, eager_;
};

TEST(SurfaceUnderlay, ReadsAsIfThePictureWereCopiedAtOnceWhateverIsDrawnAfter) {
  const TSurface sprites = Sprites();
  std::mt19937 random(20240611);
  const auto pick = [&](int32_t from, int32_t to) { return std::uniform_int_distribution<int32_t>(from, to)(random); };
  for (int32_t round = 0; round < 300; ++round) {
    TTwin twin;
    twin.Whole(Picture(uint32_t(round)));
    const int32_t steps = pick(0, 40);
    for (int32_t step = 0; step < steps; ++step) {
      const int32_t x = pick(-20, kW), y = pick(-20, kH), w = pick(0, 30), h = pick(0, 30);
      const int32_t sx = pick(0, 47 - std::min(w, 47)), sy = pick(0, 29 - std::min(h, 29));
      const TRect src{sx, sy, std::min(sx + w, 48), std::min(sy + h, 30)};
      switch (pick(0, 9)) {
        case 0:
        case 1:  // opaque scenery, often side by side as tiles are
          twin.Both([&](TSurface& s) { s.Draw(x, y, sprites, src, std::nullopt); });
          break;
        case 2:
          twin.Both([&](TSurface& s) { s.Draw(x, y, sprites, src, kKey); });
          break;
        case 3: {
          const std::vector<TKeyedRow> rows = RowsOf(sprites, src);
          twin.Both([&](TSurface& s) { s.DrawKeyedRows(x, y, sprites, src, kKey, rows.data()); });
          break;
        }
        case 4:
          twin.Both([&](TSurface& s) { s.FillRect({x, y, x + w, y + h}, uint16_t(step)); });
          break;
        case 5: {
          const int32_t row = pick(0, kH - 1), left = pick(0, kW - 1), n = pick(0, kW - left);
          std::vector<uint8_t> mask(static_cast<size_t>(n));
          for (auto& m : mask) m = uint8_t(pick(0, 2) == 0);
          twin.Both([&](TSurface& s) { s.FillRowMasked(left, row, mask.data(), size_t(n), 0x07E0); });
          break;
        }
        case 6:  // a row of tiles, right to left
          for (int32_t tx = kW - 8; tx > -8; tx -= 8)
            twin.Both([&](TSurface& s) { s.Draw(tx, y, sprites, {8, 0, 16, 8}, std::nullopt); });
          break;
        case 7:
          if (pick(0, 3) == 0) twin.Whole(Picture(uint32_t(step)));
          break;
        case 8:
          if (pick(0, 5) == 0) {
            const int32_t px = pick(0, kW - 1), py = pick(0, kH - 1);
            twin.Both([&](TSurface& s) { s.SetPixel(px, py, 1); });
          }
          break;
        default:
          if (pick(0, 7) == 0) twin.Both([&](TSurface& s) { s.Fill(0x1234); });
          break;
      }
    }
    // Read in the ways a caller can: a copy, one pixel, the pixel pointer, comparing.
    const TSurface copy = twin.Lazy();
    ASSERT_EQ(copy, twin.Eager()) << "round " << round << " (copy)";
    ASSERT_EQ(twin.Lazy().Pixel(kW - 1, kH - 1), twin.Eager().Pixel(kW - 1, kH - 1)) << "round " << round;
    ASSERT_EQ(twin.Lazy(), twin.Eager()) << "round " << round;
  }
}

TEST(SurfaceUnderlay, ManyScatteredDrawsStillReadRight) {
  // More separate rectangles than are kept track of: the picture is copied in on the way.
  TTwin twin;
  twin.Whole(Picture(1));
  const TSurface dot(1, 1);
  for (int32_t i = 0; i < 40; ++i)
    twin.Both([&](TSurface& s) { s.Draw((i * 7) % kW, (i * 11) % kH, dot, {0, 0, 1, 1}, std::nullopt); });
  EXPECT_EQ(twin.Lazy(), twin.Eager());
}

TEST(SurfaceUnderlay, ThePictureOutlivesItsOwnerAndDrawingFromItselfWorks) {
  TTwin twin;
  auto picture = std::const_pointer_cast<TSurface>(Picture(5));
  twin.Whole(picture);
  picture.reset();  // the image was unprepared: the surface keeps what it needs
  twin.Both([](TSurface& s) { s.Draw(10, 3, s, {0, 0, 20, 9}, std::nullopt); });
  twin.Both([](TSurface& s) { s.Draw(-4, 20, s, {30, 1, 60, 30}, kKey); });
  EXPECT_EQ(twin.Lazy(), twin.Eager());

  // Copying from a surface with its picture still pending, into one with its own pending.
  TTwin from, into;
  from.Whole(Picture(6));
  into.Whole(Picture(7));
  into.Lazy().CopyFrom(from.Lazy());
  EXPECT_EQ(into.Lazy(), from.Eager());
  // A picture of another size is drawn as it is, clipped.
  TSurface small(5, 4);
  small.Fill(0x00FF);
  from.Lazy().DrawWhole(std::make_shared<const TSurface>(small));
  TSurface expected = from.Eager();
  expected.Draw(0, 0, small, {0, 0, 5, 4}, std::nullopt);
  EXPECT_EQ(from.Lazy(), expected);
}

}  // namespace
}  // namespace bb
