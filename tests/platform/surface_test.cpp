// Surface drawing against a pixel-by-pixel reference: the keyed copy and the fills work eight
// pixels at a time, so every width around and across the eight-pixel steps, every clipped edge
// and every alignment must give exactly what the one-pixel-at-a-time rule gives.
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace bb {
namespace {

constexpr uint16_t kKey = 0xF81F;  // magenta

// A source whose pixels are distinct, with the key sprinkled in irregularly (some runs, some
// single pixels, whole keyed rows).
TSurface PatternSource(int32_t w, int32_t h) {
  TSurface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool keyed = y % 5 == 4 || (x * 7 + y * 3) % 11 < 3 || (x + y) % 13 == 0;
      s.SetPixel(x, y, keyed ? kKey : uint16_t(1 + x + 97 * y));
    }
  return s;
}

// The drawing rule one pixel at a time, clipping each pixel on its own.
void ReferenceDraw(TSurface& dst, int32_t x, int32_t y, const TSurface& src, const TRect& r,
                   std::optional<uint16_t> key) {
  // Only the source's own pixels can be drawn: the loops stay small for any rectangle.
  for (int64_t sy = std::max<int64_t>(r.Top, 0); sy < std::min<int64_t>(r.Bottom, src.Height());
       ++sy)
    for (int64_t sx = std::max<int64_t>(r.Left, 0); sx < std::min<int64_t>(r.Right, src.Width());
         ++sx) {
      const int64_t dx = x + (sx - r.Left), dy = y + (sy - r.Top);
      if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height()) continue;
      const uint16_t p = src.Pixel(int32_t(sx), int32_t(sy));
      if (!key || p != *key) dst.SetPixel(int32_t(dx), int32_t(dy), p);
    }
}

TSurface Background(int32_t w, int32_t h) {
  TSurface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.SetPixel(x, y, uint16_t(0x8000 | (x * 31 + y)));
  return s;
}

TEST(SurfaceDraw, KeyedAndPlainCopiesMatchThePixelRuleForEveryWidthAndPlacement) {
  const TSurface source = PatternSource(70, 9);
  for (const bool keyed : {true, false})
    for (int32_t width = 0; width <= 40; ++width)
      for (const int32_t left : {0, 1, 3, 7, 8, 13})
        for (const int32_t x : {-9, -1, 0, 5, 17, 31}) {
          TSurface expected = Background(48, 12), actual = expected;
          const TRect r{left, 1, left + width, 8};
          const std::optional<uint16_t> key = keyed ? std::optional<uint16_t>(kKey) : std::nullopt;
          ReferenceDraw(expected, x, 2, source, r, key);
          actual.Draw(x, 2, source, r, key);
          ASSERT_EQ(actual, expected)
              << "keyed " << keyed << " width " << width << " left " << left << " x " << x;
        }
}

TEST(SurfaceDraw, ClippedAtEveryEdgeAndAtExtremePositions) {
  const TSurface source = PatternSource(37, 23);
  const TRect whole{0, 0, 37, 23};
  struct TCase {
    int32_t X, Y;
    TRect Rect;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(),
                    kMax = std::numeric_limits<int32_t>::max();
  const TCase cases[] = {
      {-20, -10, whole},
      {30, 25, whole},
      {-36, 0, whole},
      {49, 29, whole},
      {50, 30, whole},
      {kMin, 0, whole},
      {0, kMax, whole},
      {3, 4, {-5, -5, 50, 50}},
      {3, 4, {30, 20, 10, 5}},
      {0, 0, {kMin, kMin, kMax, kMax}},
      {10, 10, {36, 22, 37, 23}},
  };
  for (const TCase& c : cases) {
    TSurface expected = Background(50, 30), actual = expected;
    ReferenceDraw(expected, c.X, c.Y, source, c.Rect, kKey);
    actual.Draw(c.X, c.Y, source, c.Rect, kKey);
    EXPECT_EQ(actual, expected) << c.X << "," << c.Y;
  }
}

// A source shaped like a sprite: keyed margins of every width on both sides, most rows solid
// between them, some with holes, some all key, one all solid.
TSurface MarginSource(int32_t w, int32_t h) {
  TSurface s(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const int32_t first = (y * 5) % 11, last = w - (y * 7) % 13;
    for (int32_t x = 0; x < w; ++x) {
      const bool hole = y % 4 == 3 && (x == first + 1 || x == w / 2);
      const bool keyed = y == h - 1 ? false : y == 2 || x < first || x >= last || hole;
      s.SetPixel(x, y, keyed ? kKey : uint16_t(3 + x + 89 * y));
    }
  }
  return s;
}

// The row table the image items keep: for each row of r, where its non-key pixels start and
// end (from r.Left), and whether none between is the key.
std::vector<TKeyedRow> KeyedRowsOf(const TSurface& src, const TRect& r) {
  std::vector<TKeyedRow> rows;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    TKeyedRow row{r.Right - r.Left, 0, true};
    for (int32_t x = r.Left; x < r.Right; ++x)
      if (src.Pixel(x, y) != kKey) {
        row.First = std::min(row.First, x - r.Left);
        row.Last = x - r.Left + 1;
      }
    for (int32_t x = r.Left + row.First; x < r.Left + row.Last; ++x)
      row.Solid &= src.Pixel(x, y) != kKey;
    if (row.Last <= row.First) row = {};
    rows.push_back(row);
  }
  return rows;
}

TEST(SurfaceDraw, KeyedRowTablesGiveTheKeyedCopysPixels) {
  for (const TSurface& source : {MarginSource(70, 12), PatternSource(70, 12)})
    for (int32_t width = 0; width <= 70; width += width < 20 ? 1 : 7)
      for (const int32_t left : {0, 1, 3, 8})
        for (const int32_t x : {-9, -1, 0, 5, 17, 31})
          for (const int32_t y : {-4, 0, 3}) {
            if (left + width > source.Width()) continue;
            const TRect r{left, 1, left + width, 12};
            const std::vector<TKeyedRow> rows = KeyedRowsOf(source, r);
            TSurface expected = Background(64, 14), actual = expected;
            ReferenceDraw(expected, x, y, source, r, kKey);
            actual.DrawKeyedRows(x, y, source, r, kKey, rows.data());
            ASSERT_EQ(actual, expected)
                << "width " << width << " left " << left << " at " << x << "," << y;
          }
}

TEST(SurfaceFill, FillAndFillRectSetExactlyTheirPixelsForAnyValue) {
  for (const uint16_t value : {uint16_t(0), uint16_t(0xFFFF), uint16_t(0x1234), uint16_t(0x0101)}) {
    TSurface s(19, 5);
    s.Fill(value);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 19; ++x) ASSERT_EQ(s.Pixel(x, y), value);
  }
  for (int32_t left = -2; left <= 12; ++left)
    for (int32_t right = left; right <= 21; ++right) {
      TSurface s = Background(19, 4);
      const TSurface before = s;
      s.FillRect({left, 1, right, 3}, 0x5A3C);
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 19; ++x) {
          const bool inside = y >= 1 && y < 3 && x >= left && x < right;
          ASSERT_EQ(s.Pixel(x, y), inside ? 0x5A3C : before.Pixel(x, y)) << left << ".." << right;
        }
    }
}

TEST(SurfaceFill, MaskedRowSetsOnlyThePixelsItsMaskCovers) {
  uint8_t mask[40];
  for (size_t i = 0; i < sizeof mask; ++i)
    mask[i] = (i * 5 % 7 < 3 || i % 9 == 0) ? uint8_t(1 + i % 255) : 0;
  // Runs without ink longer than eight, across and between the eight-pixel steps.
  for (size_t i = 3; i < 14; ++i) mask[i] = 0;
  for (size_t i = 16; i < 24; ++i) mask[i] = 0;
  for (size_t n = 0; n <= 40; ++n)
    for (const int32_t x : {0, 1, 5}) {
      TSurface s = Background(48, 3);
      const TSurface before = s;
      s.FillRowMasked(x, 1, mask, n, 0x07E0);
      for (int32_t y = 0; y < 3; ++y)
        for (int32_t px = 0; px < 48; ++px) {
          const bool set = y == 1 && px >= x && px < x + int32_t(n) && mask[px - x] != 0;
          ASSERT_EQ(s.Pixel(px, y), set ? 0x07E0 : before.Pixel(px, y)) << n << " at " << x;
        }
    }
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

// Every drawing call, for the tests of the clip rectangle and the record of drawn areas.
struct TDrawingCall {
  const char* Name;
  void (*Call)(TSurface& target);
};

const TDrawingCall kDrawingCalls[] = {
    {"Fill", [](TSurface& t) { t.Fill(0x1234); }},
    {"FillRect",
     [](TSurface& t) {
       t.FillRect({-5, 3, 40, 19}, 0x1234);
     }},
    {"FillRowMasked",
     [](TSurface& t) {
       const std::vector<uint8_t> mask = {1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
       for (int32_t y = 4; y < 9; ++y) t.FillRowMasked(6 + y, y, mask.data(), mask.size(), 0x1234);
     }},
    {"Draw",
     [](TSurface& t) {
       t.Draw(-3, 2, PatternSource(30, 20), {0, 0, 30, 20}, std::nullopt);
     }},
    {"Draw keyed",
     [](TSurface& t) {
       t.Draw(9, -4, PatternSource(30, 20), {2, 1, 30, 20}, kKey);
     }},
    {"DrawKeyedRows",
     [](TSurface& t) {
       const TSurface source = MarginSource(40, 12);
       const std::vector<TKeyedRow> rows = KeyedRowsOf(source, {0, 0, 40, 12});
       t.DrawKeyedRows(20, 5, source, {0, 0, 40, 12}, kKey, rows.data());
     }},
    {"SetPixel", [](TSurface& t) { t.SetPixel(17, 11, 0x1234); }},
};

// A clip rectangle keeps every drawing call within it, and within it the call draws what it
// draws without one.
TEST(SurfaceClip, EveryDrawingCallKeepsWithinTheClipRectangle) {
  const TRect clip{10, 6, 31, 15};
  for (const TDrawingCall& call : kDrawingCalls) {
    if (std::string_view(call.Name) == "SetPixel") continue;  // a pixel is set where it is asked
    TSurface free = Background(48, 24), clipped = free;
    const TSurface before = free;
    call.Call(free);
    clipped.SetClipRect(clip);
    call.Call(clipped);
    clipped.SetClipRect(std::nullopt);
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        const uint16_t expected = Contains(clip, x, y) ? free.Pixel(x, y) : before.Pixel(x, y);
        ASSERT_EQ(clipped.Pixel(x, y), expected) << call.Name << " at " << x << "," << y;
      }
  }
}

// The record of drawn areas takes in every pixel a call changed; it belongs to the owner and the
// generation that started it, and anything it cannot see loses it.
TEST(SurfaceRecord, TheAreasDrawnCoverEveryChangedPixel) {
  int owner = 0, other = 0;
  for (const TDrawingCall& call : kDrawingCalls) {
    TSurface surface = Background(48, 24);
    const TSurface before = surface;
    TRect tracked;
    surface.TrackDrawing(&tracked);
    surface.StartRecord(&owner, 7);
    call.Call(surface);
    surface.TrackDrawing(nullptr);
    std::vector<TRect> areas;
    ASSERT_FALSE(surface.TakeRecord(&owner, 8, areas)) << call.Name << ": another generation";
    surface.StartRecord(&owner, 7);
    call.Call(surface);
    ASSERT_FALSE(surface.TakeRecord(&other, 7, areas)) << call.Name << ": another owner";
    surface.StartRecord(&owner, 7);
    call.Call(surface);
    ASSERT_TRUE(surface.TakeRecord(&owner, 7, areas)) << call.Name;
    ASSERT_FALSE(surface.TakeRecord(&owner, 7, areas)) << call.Name << ": taken already";
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        if (surface.Pixel(x, y) == before.Pixel(x, y)) continue;
        EXPECT_TRUE(Contains(tracked, x, y)) << call.Name << ": tracked misses " << x << "," << y;
        EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                                [&](const TRect& a) { return Contains(a, x, y); }))
            << call.Name << ": the record misses " << x << "," << y;
      }
  }
  const std::pair<const char*, void (*)(TSurface&)> losses[] = {
      {"writable pixels", [](TSurface& s) { s.Pixels()[0] = 1; }},
      {"assignment", [](TSurface& s) { s = TSurface(48, 24); }},
      {"another surface's pixels", [](TSurface& s) { s.CopyFrom(TSurface(8, 8)); }},
  };
  for (const auto& [what, lose] : losses) {
    TSurface surface = Background(48, 24);
    surface.StartRecord(&owner, 1);
    lose(surface);
    std::vector<TRect> areas;
    EXPECT_FALSE(surface.TakeRecord(&owner, 1, areas)) << what;
  }
}

}  // namespace
}  // namespace bb
