/*
 * Wraps text to a pixel width, lays out a message box around it and draws that box. WrapText cuts
 * the text into paragraphs, lets TLineBreaker fill lines from glyph widths, then corrects them
 * against the width of the whole rendered line. LayOutMessage uses this to fix the rectangles and
 * final strings, so DrawMessageBox does no wrapping and just paints what the layout holds. Both
 * have to use kMessageFontPx, or the drawn text would no longer match the measured boxes.
 */
#include "ui/message_box.h"

#include <algorithm>
#include <utility>

#include "platform/utf8.h"
#include "texts/texts.h"
#include "ui/classic_look.h"

namespace bb {
namespace {

constexpr int32_t kDisplayWidth = 800, kDisplayHeight = 600;
constexpr int32_t kDisplayMargin = 20;  // kept free around the largest box
constexpr int32_t kEdge = 2;            // the raised frame
constexpr int32_t kCaptionHeight = 20;
constexpr int32_t kPadding = 16;  // around the text, left and right
constexpr int32_t kTextTop = 14;  // below the caption bar
constexpr int32_t kButtonGap = 14;
constexpr int32_t kButtonWidth = 75, kButtonHeight = 23;
constexpr int32_t kBottomPadding = 10;
constexpr int32_t kMinTextWidth = 200;
constexpr const char* kEllipsis = "…";

// Code points from here on (the CJK radicals onwards: Chinese, kana, full-width forms) stand
// alone: a line may break before and after each of them.
constexpr uint32_t kFirstWideCodePoint = 0x2E80;

// The length of the character at s[i]; a byte that starts no valid character is one.
size_t CharLength(std::string_view s, size_t i) {
  // The minimum of one keeps the loops that step by this length moving forward on invalid bytes.
  return std::max<size_t>(utf8::SequenceLength(s, i), 1);
}

uint32_t CodePoint(std::string_view ch) {
  const uint8_t lead = uint8_t(ch[0]);
  if (ch.size() == 1) return lead;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. For E2 80 A6 that is 2, then 0x80, then 0x2026. The input must be one character as cut
  // by CharLength.
  uint32_t cp = lead & (0x3F >> (ch.size() - 1));
  for (size_t i = 1; i < ch.size(); ++i) cp = (cp << 6) | (uint8_t(ch[i]) & 0x3F);
  return cp;
}

// The pieces a line is made of: a run of spaces, one wide character, or a word.
std::vector<std::string_view> Units(std::string_view paragraph) {
  // The views point into paragraph, which must outlive them. Joined together they give the
  // paragraph again, with nothing dropped: "ab  c" gives "ab", two spaces and "c".
  std::vector<std::string_view> units;
  size_t start = 0;
  enum class TKind { None, Space, Word } kind = TKind::None;
  for (size_t i = 0; i < paragraph.size();) {
    const size_t length = CharLength(paragraph, i);
    const std::string_view ch = paragraph.substr(i, length);
    const bool space = ch == " " || ch == "\t";
    if (!space && CodePoint(ch) >= kFirstWideCodePoint) {
      // A run still open before the wide character is closed first; start then moves past the
      // character, and kind None keeps the next character from closing an empty run.
      if (i > start) units.push_back(paragraph.substr(start, i - start));
      units.push_back(ch);
      start = i + length;
      kind = TKind::None;
    } else {
      const TKind now = space ? TKind::Space : TKind::Word;
      if (kind != TKind::None && now != kind) {
        units.push_back(paragraph.substr(start, i - start));
        start = i;
      }
      kind = now;
    }
    i += length;
  }
  if (start < paragraph.size()) units.push_back(paragraph.substr(start));
  return units;
}

// Collects lines greedily: a unit joins the current line if it fits, else it starts a new one.
// lineWidth_ is the sum of the glyph widths in line_, so both change together in Append and Flush.
// Paragraph ends with a Flush, so the next one starts on an empty line.
class TLineBreaker {
 public:
  TLineBreaker(TFontRenderer& fonts, int32_t pixelHeight, int32_t width)
      : fonts_(fonts), pixelHeight_(pixelHeight), width_(width) {}

  void Paragraph(std::string_view paragraph) {
    std::string_view space;
    for (const std::string_view unit : Units(paragraph)) {
      if (unit.front() == ' ' || unit.front() == '\t') {
        // Spaces are held back until the next unit shows whether the line goes on. They are
        // dropped at a break, at the start of a line and at the end of a paragraph.
        space = unit;
        continue;
      }
      const int32_t unitWidth = Width(unit);
      if (!line_.empty() && lineWidth_ + Width(space) + unitWidth <= width_) {
        Append(space);
        Append(unit);
      } else {
        if (!line_.empty()) Flush();
        Place(unit);
      }
      space = {};
    }
    // Runs for an empty paragraph too, which is how a blank line in the text is kept.
    Flush();
  }

  // Moves the lines out, so it is called once, after the last paragraph.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  // Glyph by glyph: each glyph is rendered (and cached) once, not every prefix of a line.
  int32_t Width(std::string_view text) {
    int32_t width = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t length = CharLength(text, i);
      width += fonts_.Render(pixelHeight_, text.substr(i, length)).Width;
      i += length;
    }
    return width;
  }
  void Append(std::string_view text) {
    line_ += text;
    lineWidth_ += Width(text);
  }
  // A word wider than a whole line is broken between its characters.
  void Place(std::string_view unit) {
    for (size_t i = 0; i < unit.size();) {
      const size_t length = CharLength(unit, i);
      const std::string_view ch = unit.substr(i, length);
      // The test for an empty line lets a character wider than the whole width stand on a line of
      // its own instead of flushing empty lines.
      if (!line_.empty() && lineWidth_ + Width(ch) > width_) Flush();
      Append(ch);
      i += length;
    }
  }
  void Flush() {
    lines_.push_back(std::exchange(line_, {}));
    lineWidth_ = 0;
  }

  TFontRenderer& fonts_;
  const int32_t pixelHeight_, width_;
  std::string line_;
  int32_t lineWidth_ = 0;
  std::vector<std::string> lines_;
};

// The last character of line off (a whole character, never half of one).
std::string TakeLastChar(std::string& line) {
  // line must not be empty, or the subtraction wraps; both callers test this first.
  size_t at = line.size() - 1;
  while (at > 0 && utf8::IsContinuation(line[at])) --at;
  std::string last = line.substr(at);
  line.erase(at);
  return last;
}

int32_t RenderedWidth(TFontRenderer& fonts, int32_t pixelHeight, std::string_view text) {
  return fonts.Render(pixelHeight, text).Width;
}

// The line as it is drawn, whole, must fit too (kerning may make it wider than its glyphs).
void FitRenderedLines(TFontRenderer& fonts, int32_t pixelHeight, int32_t width,
                      std::vector<std::string>& lines) {
  // Characters taken off the end are put at the front of carried, which keeps their order. They
  // become a new line right after this one, and the loop then measures that line too. One
  // character is left in place even if it is too wide, so the loop ends.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string carried;
    while (RenderedWidth(fonts, pixelHeight, lines[i]) > width && lines[i].size() > 1 &&
           CharLength(lines[i], 0) < lines[i].size())
      carried.insert(0, TakeLastChar(lines[i]));
    if (!carried.empty()) lines.insert(lines.begin() + std::ptrdiff_t(i) + 1, carried);
  }
}

// Cuts text down until text + "…" fits width.
std::string WithEllipsis(TFontRenderer& fonts, int32_t pixelHeight, std::string text,
                         int32_t width) {
  // The text is measured together with the ellipsis because the two are drawn as one string. If
  // nothing fits, the ellipsis alone is returned.
  while (!text.empty() && RenderedWidth(fonts, pixelHeight, text + kEllipsis) > width)
    TakeLastChar(text);
  return text + kEllipsis;
}

void PutText(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, TColor color) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = color;
  canvas.TextOut(x, y, text);
}

}  // namespace

std::vector<std::string> WrapText(TFontRenderer& fonts, int32_t pixelHeight, std::string_view text,
                                  int32_t width) {
  TLineBreaker breaker(fonts, pixelHeight, width);
  for (size_t start = 0;;) {
    // The text is split at each line feed, and a carriage return before it is removed. "a\r\n"
    // gives "a" and an empty line, and empty text gives one empty line, so the result has at least
    // one entry.
    const size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(start, end == text.npos ? text.npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    breaker.Paragraph(paragraph);
    if (end == text.npos) break;
    start = end + 1;
  }
  std::vector<std::string> lines = breaker.Take();
  FitRenderedLines(fonts, pixelHeight, width, lines);
  return lines;
}

std::string FitToWidth(TFontRenderer& fonts, int32_t pixelHeight, std::string_view text,
                       int32_t width) {
  if (RenderedWidth(fonts, pixelHeight, text) <= width) return std::string(text);
  return WithEllipsis(fonts, pixelHeight, std::string(text), width);
}

TMessageLayout LayOutMessage(TFontRenderer& fonts, std::string_view caption,
                             std::string_view text) {
  TMessageLayout layout;
  // The lower bound also keeps the line height above zero for the division below.
  layout.LineHeight = std::max(fonts.Render(kMessageFontPx, "").Height, kMessageFontPx);
  layout.Lines = WrapText(fonts, kMessageFontPx, text, kMessageTextWidth);
  // The parts that do not depend on the text add up to 4 + 20 + 14 + 14 + 23 + 10 = 85 pixels.
  const int32_t fixedHeight =
      2 * kEdge + kCaptionHeight + kTextTop + kButtonGap + kButtonHeight + kBottomPadding;
  // With 16-pixel lines this is (600 - 40 - 85) / 16 = 29 lines, for a box 549 pixels high.
  const int32_t maxLines =
      std::max((kDisplayHeight - 2 * kDisplayMargin - fixedHeight) / layout.LineHeight, 1);
  if (int32_t(layout.Lines.size()) > maxLines) {
    layout.Lines.resize(size_t(maxLines));
    // The last visible line gets the ellipsis even when it has room to spare, as a sign that more
    // text followed.
    layout.Lines.back() =
        WithEllipsis(fonts, kMessageFontPx, std::move(layout.Lines.back()), kMessageTextWidth);
  }
  layout.Caption = caption;
  if (RenderedWidth(fonts, kMessageFontPx, layout.Caption) > kMessageTextWidth)
    layout.Caption = WithEllipsis(fonts, kMessageFontPx, layout.Caption, kMessageTextWidth);

  int32_t textWidth = std::max(kMinTextWidth, RenderedWidth(fonts, kMessageFontPx, layout.Caption));
  for (const std::string& line : layout.Lines)
    textWidth = std::max(textWidth, RenderedWidth(fonts, kMessageFontPx, line));
  // A line holding a single oversized character can still exceed the limit, so the box width is
  // capped here.
  textWidth = std::min(textWidth, kMessageTextWidth);
  const int32_t textHeight = int32_t(layout.Lines.size()) * layout.LineHeight;
  // At the widest this is 4 + 32 + 520 = 556 pixels, which puts left at 122.
  const int32_t width = 2 * kEdge + 2 * kPadding + textWidth;
  const int32_t height = fixedHeight + textHeight;
  const int32_t left = (kDisplayWidth - width) / 2, top = (kDisplayHeight - height) / 2;
  layout.Box = {left, top, left + width, top + height};
  layout.CaptionBar = {left + kEdge, top + kEdge, left + width - kEdge,
                       top + kEdge + kCaptionHeight};
  const int32_t textTop = layout.CaptionBar.Bottom + kTextTop;
  layout.TextArea = {left + kEdge + kPadding, textTop, left + kEdge + kPadding + textWidth,
                     textTop + textHeight};
  const int32_t buttonLeft = left + (width - kButtonWidth) / 2;
  const int32_t buttonTop = layout.TextArea.Bottom + kButtonGap;
  layout.OkButton = {buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight};
  return layout;
}

void DrawMessageBox(TTextCanvas& canvas, const TMessageLayout& layout, bool okPushed) {
  // Copies of the settings are put back at the end, after Release. The font starts from a fresh
  // TFont so that nothing the caller set in it reaches the box.
  const TFont font = canvas.Font;
  const TPen pen = canvas.Pen;
  const TBrush brush = canvas.Brush;
  canvas.Font = TFont{};
  canvas.Font.Height = -kMessageFontPx;

  look::Fill(canvas, layout.Box, look::kFace);
  look::Edge(canvas, layout.Box, look::kFace, look::kDarkShadow, clWhite, look::kShadow);
  look::Fill(canvas, layout.CaptionBar, look::kHighlight);
  const int32_t captionTop =
      layout.CaptionBar.Top + (layout.CaptionBar.Height() - layout.LineHeight) / 2;
  PutText(canvas, layout.CaptionBar.Left + 4, captionTop, layout.Caption, look::kHighlightText);
  for (size_t i = 0; i < layout.Lines.size(); ++i)
    PutText(canvas, layout.TextArea.Left, layout.TextArea.Top + int32_t(i) * layout.LineHeight,
            layout.Lines[i], look::kWindowText);

  look::Button(canvas, layout.OkButton, okPushed);
  const std::string_view okLabel = Text(TTextId::OkButton);
  const int32_t labelWidth = canvas.TextExtent(okLabel).X;
  // The label moves one pixel right and down with the pushed button.
  const int32_t shift = okPushed ? 1 : 0;
  PutText(canvas, layout.OkButton.Left + (layout.OkButton.Width() - labelWidth) / 2 + shift,
          layout.OkButton.Top + (layout.OkButton.Height() - layout.LineHeight) / 2 + shift, okLabel,
          look::kWindowText);

  canvas.Release();
  canvas.Font = font;
  canvas.Pen = pen;
  canvas.Brush = brush;
}

}  // namespace bb
