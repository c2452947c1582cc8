// GDI-style drawing in memory: text from the font renderer's coverage masks, rectangles by
// GDI's rule. Knows nothing of SDL or fonts' files; all text comes through TFontRenderer.
#include "platform/text_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace bb {

void TFont::SetSize(int32_t points) {
  // Rounded half away from zero, as MulDiv does; clamped so that no size can overflow.
  const double pixels = std::round(double(points) * 96.0 / 72.0);
  const double limit = double(std::numeric_limits<int32_t>::max());
  Height = int32_t(-std::clamp(pixels, -limit, limit));
}

int32_t TFont::PixelHeight() const {
  if (Height == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
  return std::max<int32_t>(Height < 0 ? -Height : Height, 1);
}

TTextCanvas::TTextCanvas(TSurface& target, TFontRenderer& fonts) : target_(target), fonts_(fonts) {}

namespace {

// Intersection in 64 bits so that coordinates near the int32 limits cannot overflow.
struct TArea {
  int64_t Left, Top, Right, Bottom;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
};

TArea Intersect(const TArea& a, const TArea& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

void FillArea(TSurface& target, const TArea& area, uint16_t pixel) {
  if (area.Empty()) return;
  target.FillRect(
      {int32_t(area.Left), int32_t(area.Top), int32_t(area.Right), int32_t(area.Bottom)}, pixel);
}

}  // namespace

namespace {

// The box of the lit pixels of a rendered text whose cell's top-left corner is at (x, top).
TRect InkBox(const TTextBitmap& text, int64_t x, int64_t top) {
  int32_t left = text.Width, right = 0, first = text.Height, last = 0;
  for (int32_t row = 0; row < text.Height; ++row)
    for (int32_t column = 0; column < text.Width; ++column)
      if (text.Coverage[size_t(row) * size_t(text.Width) + size_t(column)]) {
        left = std::min(left, column);
        right = std::max(right, column + 1);
        first = std::min(first, row);
        last = std::max(last, row + 1);
      }
  if (left >= right) return {};
  return {int32_t(x + left), int32_t(top + first), int32_t(x + right), int32_t(top + last)};
}

}  // namespace

void TTextCanvas::TextOut(int32_t x, int32_t y, std::string_view utf8) {
  const TTextBitmap& text = fonts_.Render(Font.PixelHeight(), utf8);
  if (watcher_ && text.Width > 0)
    watcher_->TextDrawn(utf8, InkBox(text, x, int64_t(y) + text.OffsetY), clip_);
  TArea visible{0, 0, target_.Width(), target_.Height()};
  if (clip_) visible = Intersect(visible, {clip_->Left, clip_->Top, clip_->Right, clip_->Bottom});
  const int64_t top = int64_t(y) + text.OffsetY;
  const TArea cell{x, top, int64_t(x) + text.Width, top + text.Height};
  const TArea area = Intersect(visible, cell);
  if (area.Empty()) return;

  if (Brush.Style == TBrushStyle::Solid)
    if (auto background = ToPixel(Brush.Color)) FillArea(target_, area, *background);
  const auto ink = ToPixel(Font.Color);
  if (!ink) return;
  for (int64_t py = area.Top; py < area.Bottom; ++py) {
    const uint8_t* coverage = text.Coverage.data() + size_t(py - top) * size_t(text.Width);
    target_.FillRowMasked(int32_t(area.Left), int32_t(py), coverage + (area.Left - x),
                          size_t(area.Right - area.Left), *ink);
  }
}

TPoint TTextCanvas::TextExtent(std::string_view utf8) {
  const TTextBitmap& text = fonts_.Render(Font.PixelHeight(), utf8);
  return {text.Width, text.Height + text.OffsetY};
}

void TTextCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Like GDI, a rectangle with no width or no height draws nothing at all.
  if (left == right || top == bottom) return;
  if (watcher_)
    watcher_->RectangleDrawn({left, top, right, bottom},
                             Brush.Style == TBrushStyle::Solid && ToPixel(Brush.Color));

  TArea visible{0, 0, target_.Width(), target_.Height()};
  if (clip_) visible = Intersect(visible, {clip_->Left, clip_->Top, clip_->Right, clip_->Bottom});
  const TArea box{left, top, right, bottom};

  // The whole box first with the brush; the pen's frame goes over its edge.
  if (Brush.Style == TBrushStyle::Solid)
    if (auto fill = ToPixel(Brush.Color)) FillArea(target_, Intersect(visible, box), *fill);

  const auto ink = ToPixel(Pen.Color);
  if (!ink) return;
  // A pen of width 0 draws one pixel, as in GDI; wider pens grow inwards from the edge.
  const int64_t w = std::max<int32_t>(Pen.Width, 1);
  const TArea edges[] = {
      {box.Left, box.Top, box.Right, std::min(box.Top + w, box.Bottom)},
      {box.Left, std::max(box.Bottom - w, box.Top), box.Right, box.Bottom},
      {box.Left, box.Top, std::min(box.Left + w, box.Right), box.Bottom},
      {std::max(box.Right - w, box.Left), box.Top, box.Right, box.Bottom},
  };
  for (const TArea& edge : edges) FillArea(target_, Intersect(visible, edge), *ink);
}

void TTextCanvas::SetClip(const TRect& clip) { clip_ = clip; }

void TTextCanvas::Release() { clip_.reset(); }

}  // namespace bb
