/*
 * Keeps a single text with the tick it was shown at, and works out from the time passed whether it
 * still stands. TextAt makes that decision for both NeedsFrame and Draw; the Draw that finds no
 * text sets gone_, which ends the requests for frames. The path functions shorten a screenshot's
 * path by measuring it in the font the notice is drawn with.
 */
#include "app/notice.h"

#include <utility>

#include "platform/color.h"
#include "texts/texts.h"
#include "ui/message_box.h"

namespace bb {

namespace {

// TextAt returns a reference, so its empty answer must be an object that outlives the call.
const std::string kNone;
// The room between the notice's edge and its text.
constexpr int32_t kNoticeInset = 8;

// The unsigned difference stays right when the tick count wraps: shown at 0xFFFFFF00 and asked at
// 0x100, it is 512. At exactly kNoticeMs the notice is over.
bool Shown(uint32_t shownAt, uint32_t now) { return now - shownAt < kNoticeMs; }

int32_t WidthOf(TFontRenderer& fonts, int32_t pixelHeight, const std::string& text) {
  return fonts.Render(pixelHeight, text).Width;
}

}  // namespace

void TNotice::Show(std::string text, uint32_t now) {
  text_ = std::move(text);
  shownAt_ = now;
  gone_ = false;
}

const std::string& TNotice::TextAt(uint32_t now) const {
  return !text_.empty() && Shown(shownAt_, now) ? text_ : kNone;
}

bool TNotice::NeedsFrame(uint32_t now) const { return !TextAt(now).empty() || !gone_; }

void TNotice::Draw(TTextCanvas& canvas, uint32_t now) {
  const std::string& text = TextAt(now);
  if (text.empty()) {
    gone_ = true;
    return;
  }
  const TRect& area = kNoticeArea;
  canvas.Font = TFont{};
  canvas.Pen.Width = 1;
  canvas.Pen.Color = RGB(242, 177, 52);
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = RGB(18, 20, 42);
  canvas.Rectangle(area.Left, area.Top, area.Right, area.Bottom);
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = clWhite;
  canvas.TextOut(
      area.Left + kNoticeInset, area.Top + (area.Height() - canvas.Font.PixelHeight()) / 2,
      FitToWidth(canvas.Fonts(), canvas.Font.PixelHeight(), text, area.Width() - 2 * kNoticeInset));
  canvas.Release();
}

std::string ScreenshotNotice(TFontRenderer& fonts, const std::string& path) {
  const int32_t pixelHeight = TFont{}.PixelHeight();
  // The sentence is measured with an empty path; what remains of 636 - 16 = 620 pixels is the
  // path's.
  const int32_t room = kNoticeArea.Width() - 2 * kNoticeInset -
                       WidthOf(fonts, pixelHeight, Text(TTextId::ScreenshotSaved, {""}));
  return Text(TTextId::ScreenshotSaved, {FitPathToWidth(fonts, pixelHeight, path, room)});
}

std::string FitPathToWidth(TFontRenderer& fonts, int32_t pixelHeight, const std::string& path,
                           int32_t width) {
  if (WidthOf(fonts, pixelHeight, path) <= width) return path;
  // Drop whole leading folders, one at a time, while the rest is too wide.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string shorter = "…" + path.substr(slash);
    if (WidthOf(fonts, pixelHeight, shorter) <= width) return shorter;
  }
  return FitToWidth(fonts, pixelHeight, path, width);
}

}  // namespace bb
