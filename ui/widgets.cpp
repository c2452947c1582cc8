// The title screen's controls, drawn with the text canvas in the classic look (white sunken
// boxes, navy selection) and fed with backend events. The caret does not blink, so that a
// screen with nothing happening gives identical frames.
#include "ui/widgets.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/utf8.h"
#include "ui/classic_look.h"

namespace bb {
namespace {

// These sizes are shared by drawing and hit testing, so a change moves both what is seen and where
// clicks land.
constexpr int32_t kFontPx = 12;         // the form's font: 12-pixel characters
constexpr int32_t kEdge = 2;            // the sunken frame
constexpr int32_t kTextMargin = 1;      // between the frame and the text
constexpr int32_t kButtonWidth = 16;    // the drop button and the list's scroll bar
constexpr int32_t kDropDownCount = 8;   // entries shown at once in a dropped-down list
constexpr int32_t kItemPadding = 4;     // added to ItemHeight: the 12-pixel font's cell is 16 high
constexpr int32_t kScreenHeight = 600;  // the display the controls lie on

using look::Button;
using look::Edge;
using look::Fill;
using look::Inflate;
using look::kDarkShadow;
using look::kFace;
using look::kGrayText;
using look::kHighlight;
using look::kHighlightText;
using look::kShadow;
using look::kTrack;
using look::kWindow;
using look::kWindowText;

// The canvas belongs to the back buffer and keeps its settings for the game's own drawing:
// the controls put them back when they are done.
class TCanvasBlock {
 public:
  // The settings are copied in the initialiser list, before the body changes the font height. Only
  // the height is replaced; the rest of the caller's font stays in use.
  explicit TCanvasBlock(TTextCanvas& canvas)
      : canvas_(canvas), font_(canvas.Font), pen_(canvas.Pen), brush_(canvas.Brush) {
    canvas_.Font.Height = -kFontPx;
  }
  // Runs on early returns from the Draw methods too. Release comes before the saved settings go
  // back.
  ~TCanvasBlock() {
    canvas_.Release();
    canvas_.Font = font_;
    canvas_.Pen = pen_;
    canvas_.Brush = brush_;
  }
  TCanvasBlock(const TCanvasBlock&) = delete;
  TCanvasBlock& operator=(const TCanvasBlock&) = delete;

 private:
  TTextCanvas& canvas_;
  TFont font_;
  TPen pen_;
  TBrush brush_;
};

void SunkenBox(TTextCanvas& canvas, const TRect& r, bool enabled) {
  Fill(canvas, r, enabled ? kWindow : kFace);
  Edge(canvas, r, kShadow, clWhite, kDarkShadow, kFace);
}

// A small solid triangle centred in r, pointing down (or up).
void Arrow(TTextCanvas& canvas, const TRect& r, bool up, TColor color) {
  // The four rows are 7, 5, 3 and 1 pixels wide for a down arrow and the reverse for an up arrow;
  // the height of 4 is what cy centres.
  const int32_t cx = r.Left + r.Width() / 2, cy = r.Top + (r.Height() - 4) / 2;
  for (int32_t row = 0; row < 4; ++row) {
    const int32_t half = up ? row : 3 - row;
    Fill(canvas, {cx - half, cy + row, cx + half + 1, cy + row + 1}, color);
  }
}

void PutText(TTextCanvas& canvas, int32_t x, int32_t y, std::string_view text, TColor color) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = color;
  canvas.TextOut(x, y, text);
}

int32_t CellHeight(TFontRenderer& fonts) { return fonts.Render(kFontPx, "").Height; }

// --- UTF-8: the caret moves by code points; bad bytes count as one character each ---

using utf8::IsContinuation;
using utf8::SequenceLength;

// Steps over one byte and then at most three continuation bytes. At or past the end it returns the
// size, so loops that compare with the size stop.
size_t NextBoundary(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  for (int n = 0; n < 3 && i < s.size() && IsContinuation(s[i]); ++n) ++i;
  return i;
}

// Mirrors NextBoundary: back one byte, then over at most three continuation bytes to the lead. At
// 0 it stays at 0, so Backspace at the start removes nothing.
size_t PrevBoundary(std::string_view s, size_t i) {
  if (i == 0) return 0;
  i = std::min(i, s.size()) - 1;
  for (int n = 0; n < 3 && i > 0 && IsContinuation(s[i]); ++n) --i;
  return i;
}

}  // namespace

// Prepares typed or pasted text for a one-line box: bytes that form no valid UTF-8 are dropped,
// and so are control characters, line breaks and tabs among them. "a\r\nb" becomes "ab".
std::string BoxText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = SequenceLength(text, i);
    if (length == 0) {
      ++i;
      continue;
    }
    const uint8_t c = uint8_t(text[i]);
    // Covers U+0000 to U+001F, U+007F and U+0080 to U+009F, the last encoded as C2 80 to C2 9F.
    // Reading text[i + 1] relies on the length check above, because C2 leads a two-byte sequence.
    const bool control = c < 0x20 || c == 0x7F || (c == 0xC2 && uint8_t(text[i + 1]) < 0xA0);
    if (!control) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

namespace {

// Positions on a character boundary are the ones reached by stepping from the start (for
// valid UTF-8: every byte that is not a continuation byte).
size_t SnapToBoundary(std::string_view s, size_t at) {
  // Returns the last boundary not after at. In a text that starts with C3 A9, position 1 goes back
  // to 0 and position 2 stays.
  if (at >= s.size()) return s.size();
  size_t boundary = 0;
  for (size_t next = 0; next <= at; next = NextBoundary(s, next)) {
    boundary = next;
    if (next == s.size()) break;
  }
  return boundary;
}

// The characters of s, counted as the caret steps over them.
size_t Characters(std::string_view s) {
  size_t count = 0;
  for (size_t at = 0; at < s.size(); at = NextBoundary(s, at)) ++count;
  return count;
}

// Folds A to Z only; other bytes, those of non-Latin letters included, must match exactly. An
// empty prefix matches anything, so the caller has to rule it out.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

// --- TControl ---

bool TControl::Focused() const { return set_ && set_->Focused() == this; }

// A control that was never added to a set has no set_ and cannot take the focus.
bool TControl::CanFocus() const { return set_ && Visible && Enabled; }

void TControl::SetFocus() {
  if (set_) set_->SetFocus(this);
}

// --- TEdit ---

void TEdit::SelectAll() {
  selStart_ = 0;
  selEnd_ = caret_ = Text.size();
}

// Restores what the other methods build on: selStart_ <= selEnd_, the caret at one of the two
// ends, and the three positions on character boundaries within Text. Draw and HandleEvent call it
// first, as Text can be assigned directly between calls.
void TEdit::Normalise() {
  // Text may have been replaced from outside: keep every position on it and on a boundary.
  caret_ = SnapToBoundary(Text, caret_);
  selStart_ = SnapToBoundary(Text, selStart_);
  selEnd_ = SnapToBoundary(Text, selEnd_);
  if (selStart_ > selEnd_) std::swap(selStart_, selEnd_);
  // If the caret ended up at neither end, the selection no longer belongs to it and is dropped.
  if (caret_ != selStart_ && caret_ != selEnd_) selStart_ = selEnd_ = caret_;
}

// Replaces the selection with text and leaves the caret after it. With an empty text it is also
// the delete operation, which is how Backspace and Delete use it. A MaxLength of 0 means no limit.
void TEdit::Insert(std::string_view text) {
  if (MaxLength > 0) {
    // Room for what replaces the selection; the text put in is cut on a character boundary.
    const size_t kept = Characters(Text) - Characters(Text.substr(selStart_, selEnd_ - selStart_));
    // Counted in characters, not bytes. With MaxLength 5 and "bc" selected in "abcd", two
    // characters are kept and three fit, so pasting "wxyz" gives "awxyd".
    const size_t room = kept < MaxLength ? MaxLength - kept : 0;
    size_t end = 0;
    for (size_t n = 0; n < room && end < text.size(); ++n) end = NextBoundary(text, end);
    text = text.substr(0, end);
  }
  Text.replace(selStart_, selEnd_ - selStart_, text);
  caret_ = selStart_ + text.size();
  selStart_ = selEnd_ = caret_;
}

// When extending, the selection runs between the anchor and the new caret, whichever comes first;
// otherwise both ends land on the caret and the selection is empty. to must be a character
// boundary.
void TEdit::MoveCaret(size_t to, bool extend) {
  const size_t anchor = extend ? Anchor() : to;
  caret_ = to;
  selStart_ = std::min(anchor, to);
  selEnd_ = std::max(anchor, to);
}

// Turns a mouse position into a byte offset, using the scroll offset and fonts of the last Draw.
// Before the first Draw there are no fonts, and the end of the text is returned.
size_t TEdit::ByteAtX(int32_t x) const {
  if (!fonts_) return Text.size();
  int32_t left = Bounds.Left + kEdge + kTextMargin - scroll_;
  for (size_t i = 0; i < Text.size();) {
    const size_t next = NextBoundary(Text, i);
    const int32_t width = fonts_->Render(kFontPx, std::string_view(Text).substr(i, next - i)).Width;
    // The middle of the glyph decides which side the caret goes to. For a 7-pixel glyph starting
    // at 10, x up to 13 gives the position before it and 14 the one after.
    if (x < left + (width + 1) / 2) return i;
    left += width;
    i = next;
  }
  return Text.size();
}

void TEdit::Draw(TTextCanvas& canvas) {
  Normalise();
  // Kept for ByteAtX, which gets no canvas; the fonts must therefore live on between frames.
  fonts_ = &canvas.Fonts();
  TCanvasBlock block(canvas);
  SunkenBox(canvas, Bounds, Enabled);

  const TRect area = Inflate(Bounds, -(kEdge + kTextMargin));
  const int32_t cell = CellHeight(*fonts_);
  const int32_t top = area.Top + (area.Height() - cell) / 2;
  const std::string_view text = Text;

  // Characters one by one: the caret and clicks need each one's position, and only those in
  // the box are drawn.
  int32_t caretX = 0, total = 0;
  // The whole text is measured before anything is drawn, because the scroll offset depends on the
  // caret position and the total width.
  for (size_t i = 0; i < text.size(); i = NextBoundary(text, i)) {
    if (i == caret_) caretX = total;
    total += fonts_->Render(kFontPx, text.substr(i, NextBoundary(text, i) - i)).Width;
  }
  if (caret_ == text.size()) caretX = total;
  // Scroll only as far as needed to keep the caret in the box, and never past the end.
  const int32_t room = std::max<int32_t>(area.Width() - 1, 0);
  // With a room of 100 and the caret at 130, a scroll of 0 becomes 30. If the text then shrinks to
  // 90, the next line brings the scroll back to 0. Room is one pixel less than the area so that
  // the caret column shows at the end.
  scroll_ = std::clamp(scroll_, caretX - room, caretX);
  scroll_ = std::max(0, std::min(scroll_, total - room));

  canvas.SetClip(area);
  const bool focused = Focused();
  int32_t x = area.Left - scroll_;
  for (size_t i = 0; i < text.size() && x < area.Right;) {
    const size_t next = NextBoundary(text, i);
    const std::string_view glyph = text.substr(i, next - i);
    const int32_t width = fonts_->Render(kFontPx, glyph).Width;
    // Glyphs wholly left of the box are skipped, and the loop condition ends at the right edge;
    // those partly inside are cut by the clip.
    if (x + width > area.Left) {
      // The selection is kept without the focus but not shown.
      const bool selected = focused && i >= selStart_ && i < selEnd_;
      if (selected) Fill(canvas, {x, top, x + width, top + cell}, kHighlight);
      PutText(canvas, x, top, glyph, selected ? kHighlightText : Enabled ? kWindowText : kGrayText);
    }
    x += width;
    i = next;
  }
  if (focused) {
    const int32_t at = area.Left - scroll_ + caretX;
    Fill(canvas, {at, top, at + 1, top + cell}, kWindowText);
  }
}

bool TEdit::HandleEvent(const TEvent& event) {
  Normalise();
  switch (event.Kind) {
    case TEventKind::MouseDown:
      // Other buttons are consumed without moving the caret or the selection.
      if (event.Button != TMouseButton::Left) return true;
      MoveCaret(ByteAtX(event.X), event.Shift.Shift);
      dragging_ = true;
      return true;
    case TEventKind::MouseMove:
      if (!dragging_) return false;
      MoveCaret(ByteAtX(event.X), true);
      return true;
    case TEventKind::MouseUp:
      dragging_ = false;
      return true;
    case TEventKind::TextInput:
      Insert(BoxText(event.Text));
      return true;
    case TEventKind::KeyDown: {
      // Ctrl together with Alt does not count as Ctrl, since AltGr is reported that way on some
      // keyboards and is used to type characters.
      const bool shift = event.Shift.Shift, ctrl = event.Shift.Ctrl && !event.Shift.Alt;
      switch (event.Key) {
        case vk::Back:
          // Without a selection, the character before the caret is selected first, so one path
          // deletes both cases.
          if (!HasSelection()) selStart_ = PrevBoundary(Text, caret_);
          Insert("");
          return true;
        case vk::Delete:
          if (!HasSelection()) selEnd_ = NextBoundary(Text, caret_);
          Insert("");
          return true;
        case vk::Left:
          // Without Shift, an arrow key collapses a selection to its edge on that side instead of
          // moving on from the caret.
          MoveCaret(HasSelection() && !shift ? selStart_ : PrevBoundary(Text, caret_), shift);
          return true;
        case vk::Right:
          MoveCaret(HasSelection() && !shift ? selEnd_ : NextBoundary(Text, caret_), shift);
          return true;
        case vk::Home:
          MoveCaret(0, shift);
          return true;
        case vk::End:
          MoveCaret(Text.size(), shift);
          return true;
        case vk::Letter('A'):
          if (!ctrl) return false;
          SelectAll();
          return true;
        case vk::Letter('V'):
        case vk::Insert:
          // Pasting is Ctrl+V or Shift+Insert; a plain V or Insert is left unhandled.
          if (event.Key == vk::Insert ? !shift : !ctrl) return false;
          // The clipboard is reached through the set's backend, so a control outside a set pastes
          // nothing but still consumes the key.
          if (set_) Insert(BoxText(set_->Backend().ClipboardText()));
          return true;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

// --- TComboBox ---

std::string TComboBox::Text() const {
  return ValidIndex(ItemIndex) ? Items[size_t(ItemIndex)] : std::string();
}

// At least 5 pixels, so the divisions by the row height cannot be by zero. An ItemHeight of 12
// gives rows of 16.
int32_t TComboBox::RowHeight() const { return std::max<int32_t>(ItemHeight, 1) + kItemPadding; }

int32_t TComboBox::VisibleRows() const {
  // An empty list still takes up one blank row. The size is limited before the cast, so a large
  // count is not narrowed.
  return std::clamp<int32_t>(int32_t(std::min<size_t>(Items.size(), kDropDownCount)), 1,
                             kDropDownCount);
}

TRect TComboBox::ListBounds() const {
  // The extra 2 pixels are the one-pixel frame at top and bottom. Eight rows of 16 give 130, so a
  // box from 560 to 580 opens upwards, from 430 to 560. If neither side has room, the list goes
  // below.
  const int32_t height = VisibleRows() * RowHeight() + 2;
  // Below the box, or above it when the display ends first.
  const bool above = Bounds.Bottom + height > kScreenHeight && Bounds.Top - height >= 0;
  const int32_t top = above ? Bounds.Top - height : Bounds.Bottom;
  return {Bounds.Left, top, Bounds.Right, top + height};
}

bool TComboBox::HitTest(int32_t x, int32_t y) const {
  return Contains(Bounds, x, y) || (dropped_ && Contains(ListBounds(), x, y));
}

void TComboBox::ScrollTo(int32_t top) {
  // With 12 entries and 8 rows, top_ stays within 0 to 4; with fewer entries than rows it is 0.
  top_ = std::clamp<int32_t>(top, 0, std::max<int32_t>(int32_t(Items.size()) - VisibleRows(), 0));
}

// Sets the choice and the highlighted row together and scrolls just far enough to show it. With 8
// rows from top 0, choosing 10 scrolls to 3, which shows 3 to 10. An index outside the list
// changes nothing, so callers may pass -1 for an empty one.
void TComboBox::Choose(int32_t index) {
  if (!ValidIndex(index)) return;
  ItemIndex = hot_ = index;
  if (index < top_) ScrollTo(index);
  if (index >= top_ + VisibleRows()) ScrollTo(index - VisibleRows() + 1);
}

// Expects a point already known to be inside ListBounds. It consumes the click in every case, on
// the frame too, and closes the list only when an entry was hit.
bool TComboBox::ListClick(int32_t x, int32_t y) {
  const TRect inner = Inflate(ListBounds(), -1);
  const int32_t rows = VisibleRows();
  if (int32_t(Items.size()) > rows && x >= inner.Right - kButtonWidth) {
    // The scroll bar: arrows step one entry, the track a page.
    if (y < inner.Top + kButtonWidth)
      ScrollTo(top_ - 1);
    else if (y >= inner.Bottom - kButtonWidth)
      ScrollTo(top_ + 1);
    else
      ScrollTo(y < inner.Top + inner.Height() / 2 ? top_ - rows : top_ + rows);
    return true;
  }
  if (!Contains(inner, x, y)) return true;
  // With top_ at 3 and rows of 16, a click 20 pixels below the inner top picks entry 4.
  const int32_t index = top_ + (y - inner.Top) / RowHeight();
  if (ValidIndex(index)) {
    Choose(index);
    dropped_ = false;
  }
  return true;
}

void TComboBox::Draw(TTextCanvas& canvas) {
  TCanvasBlock block(canvas);
  SunkenBox(canvas, Bounds, Enabled);
  const TRect inner = Inflate(Bounds, -kEdge);
  const TRect button{inner.Right - kButtonWidth, inner.Top, inner.Right, inner.Bottom};
  Button(canvas, button);
  Arrow(canvas, button, false, Enabled ? kWindowText : kGrayText);

  // With nothing chosen the box stays empty; the canvas settings are still put back by block.
  if (!ValidIndex(ItemIndex)) return;
  const TRect area{inner.Left, inner.Top, button.Left, inner.Bottom};
  // While the list is open the highlight is shown there instead of in the box.
  const bool highlighted = Focused() && !dropped_;
  if (highlighted) Fill(canvas, Inflate(area, -1), kHighlight);
  canvas.SetClip(Inflate(area, -1));
  const int32_t top = area.Top + (area.Height() - CellHeight(canvas.Fonts())) / 2;
  PutText(canvas, area.Left + 2, top, Items[size_t(ItemIndex)],
          highlighted ? kHighlightText
          : Enabled   ? kWindowText
                      : kGrayText);
}

void TComboBox::DrawOverlay(TTextCanvas& canvas) {
  if (!dropped_) return;
  // Items may have become fewer since the last scroll, so top_ is brought back into range before
  // it is used.
  ScrollTo(top_);
  TCanvasBlock block(canvas);
  const TRect list = ListBounds();
  // The dark fill is covered again except for its outermost pixel, which remains as the frame.
  Fill(canvas, list, kWindowText);
  const TRect inner = Inflate(list, -1);
  Fill(canvas, inner, kWindow);

  const int32_t rows = VisibleRows(), rowHeight = RowHeight();
  const bool scrolls = int32_t(Items.size()) > rows;
  const TRect entries{inner.Left, inner.Top, scrolls ? inner.Right - kButtonWidth : inner.Right,
                      inner.Bottom};
  const int32_t cell = CellHeight(canvas.Fonts());
  for (int32_t row = 0; row < rows && ValidIndex(top_ + row); ++row) {
    const int32_t index = top_ + row;
    const TRect r{entries.Left, entries.Top + row * rowHeight, entries.Right,
                  entries.Top + (row + 1) * rowHeight};
    if (index == hot_) Fill(canvas, r, kHighlight);
    canvas.SetClip(r);
    PutText(canvas, r.Left + 2, r.Top + (rowHeight - cell) / 2, Items[size_t(index)],
            index == hot_ ? kHighlightText : kWindowText);
    // Paired with the SetClip for this row, as the next row and the scroll bar lie outside its
    // rectangle.
    canvas.Release();
  }
  if (!scrolls) return;

  const TRect up{entries.Right, inner.Top, inner.Right, inner.Top + kButtonWidth};
  const TRect down{entries.Right, inner.Bottom - kButtonWidth, inner.Right, inner.Bottom};
  const TRect track{entries.Right, up.Bottom, inner.Right, down.Top};
  Fill(canvas, track, kTrack);
  Button(canvas, up);
  Arrow(canvas, up, true, kWindowText);
  Button(canvas, down);
  Arrow(canvas, down, false, kWindowText);
  const int32_t count = int32_t(Items.size());
  // The thumb takes the visible share of the track but at least 8 pixels. With 8 of 12 entries
  // shown and a track of 96 it is 64 high; at the last position, top_ 4, it starts 32 down and
  // ends exactly at the track's end.
  const int32_t thumb = std::max<int32_t>(track.Height() * rows / count, 8);
  const int32_t thumbTop = track.Top + (track.Height() - thumb) * top_ / std::max(count - rows, 1);
  if (track.Height() >= thumb)
    Button(canvas, {track.Left, thumbTop, track.Right, thumbTop + thumb});
}

bool TComboBox::HandleEvent(const TEvent& event) {
  switch (event.Kind) {
    case TEventKind::MouseDown:
      if (event.Button != TMouseButton::Left) return HitTest(event.X, event.Y);
      if (Contains(Bounds, event.X, event.Y)) {
        dropped_ = !dropped_;
        if (dropped_) {
          // Set here because Choose ignores an invalid ItemIndex, and the highlight left from an
          // earlier opening would otherwise stay.
          hot_ = ItemIndex;
          Choose(ItemIndex);  // scrolls the chosen entry into view
        }
        return true;
      }
      return dropped_ && Contains(ListBounds(), event.X, event.Y) && ListClick(event.X, event.Y);
    case TEventKind::MouseMove:
      if (dropped_) {
        const TRect inner = Inflate(ListBounds(), -1);
        const bool scrolls = int32_t(Items.size()) > VisibleRows();
        if (Contains(inner, event.X, event.Y) &&
            !(scrolls && event.X >= inner.Right - kButtonWidth)) {
          const int32_t index = top_ + (event.Y - inner.Top) / RowHeight();
          // Hovering moves the highlight alone; ItemIndex changes on a click.
          if (ValidIndex(index)) hot_ = index;
        }
      }
      return HitTest(event.X, event.Y);
    case TEventKind::MouseUp:
      return HitTest(event.X, event.Y);
    case TEventKind::TextInput: {
      // Typing a letter chooses the next entry that begins with it.
      const int32_t count = int32_t(Items.size());
      // Starts after the current entry and wraps round, ending on the current one, so repeating a
      // letter goes through the entries that begin with it. With nothing chosen it starts at entry
      // 0, and with no entries the loop does not run, which also avoids a modulo by zero.
      for (int32_t step = 1; step <= count; ++step) {
        const int32_t index = ((ItemIndex < 0 ? -1 : ItemIndex) + step) % count;
        if (!event.Text.empty() && StartsWithIgnoringCase(Items[size_t(index)], event.Text)) {
          Choose(index);
          break;
        }
      }
      return true;
    }
    case TEventKind::KeyDown: {
      // This is -1 for an empty list, which Choose then ignores.
      const int32_t last = int32_t(Items.size()) - 1;
      switch (event.Key) {
        case vk::Up:
          // Up and Down stop at the ends without wrapping. With nothing chosen both go to the
          // first entry, and the min pulls an index beyond the end back to the last.
          Choose(ItemIndex <= 0 ? 0 : std::min(ItemIndex - 1, last));
          return true;
        case vk::Down:
          Choose(std::min(ItemIndex < 0 ? 0 : ItemIndex + 1, last));
          return true;
        case vk::Home:
          Choose(0);
          return true;
        case vk::End:
          Choose(last);
          return true;
        case vk::Escape:
        case vk::Return: {
          // The key is consumed only if it closed an open list; otherwise it is reported as
          // unhandled. A choice made with the arrow keys stays after Escape.
          const bool wasDropped = dropped_;
          dropped_ = false;
          return wasDropped;
        }
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

// --- TControlSet ---

// --- TChoiceButton ---

void TChoiceButton::Step(int32_t delta) {
  // An empty list returns before the modulo, which needs a count above zero.
  if (Items.empty()) return;
  if (Order.empty()) {
    const int32_t n = int32_t(Items.size());
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second modulo: from 0 back by 1 with three items gives -1, then 2.
    ItemIndex = ((ItemIndex + delta) % n + n) % n;
  } else {
    const int32_t n = int32_t(Order.size());
    const auto at = std::find(Order.begin(), Order.end(), ItemIndex);
    // Order lists item indexes in the order they are stepped through. An item missing from it
    // counts as being at its first place, so one step forward leads to the second.
    const int32_t from = at == Order.end() ? 0 : int32_t(at - Order.begin());
    ItemIndex = Order[size_t(((from + delta) % n + n) % n)];
  }
  if (OnChange) OnChange();
}

void TChoiceButton::Draw(TTextCanvas& canvas) {
  if (!Shown() || Items.empty()) return;
  TCanvasBlock block(canvas);
  SunkenBox(canvas, Bounds, Enabled);
  const TRect inner = Inflate(Bounds, -kEdge);
  const bool highlighted = Focused();
  if (highlighted) Fill(canvas, Inflate(inner, -1), kHighlight);
  canvas.SetClip(Inflate(inner, -1));
  // An ItemIndex out of range is shown as the nearest item and is itself left unchanged.
  const std::string& text = Items[size_t(std::clamp(ItemIndex, 0, int32_t(Items.size()) - 1))];
  const int32_t width = canvas.Fonts().Render(kFontPx, text).Width;
  PutText(canvas, inner.Left + (inner.Width() - width) / 2,
          inner.Top + (inner.Height() - CellHeight(canvas.Fonts())) / 2, text,
          highlighted ? kHighlightText : kWindowText);
}

bool TChoiceButton::HandleEvent(const TEvent& event) {
  if (!Enabled) return false;
  switch (event.Kind) {
    case TEventKind::MouseDown:
      return true;
    case TEventKind::MouseUp:
      // The step happens on release, and letting go outside the button cancels it. The right
      // button steps backwards.
      if (!Contains(Bounds, event.X, event.Y)) return true;
      Step(event.Button == TMouseButton::Right ? -1 : 1);
      return true;
    case TEventKind::KeyDown:
      switch (event.Key) {
        case vk::Right:
        case vk::Down:
        case vk::Space:
          Step(1);
          return true;
        case vk::Left:
        case vk::Up:
          Step(-1);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void TControlSet::Add(TControl& control) {
  // Adding a control twice has no effect. The set keeps just the address, so the control must stay
  // alive and in place while the set is in use.
  if (std::find(controls_.begin(), controls_.end(), &control) != controls_.end()) return;
  control.set_ = this;
  controls_.push_back(&control);
  SortByTabOrder();
}

void TControlSet::SortByTabOrder() {
  // In place and stable, without allocating: a handful of controls, sorted every frame.
  for (size_t i = 1; i < controls_.size(); ++i)
    for (size_t j = i; j > 0 && controls_[j - 1]->TabOrder > controls_[j]->TabOrder; --j)
      std::swap(controls_[j - 1], controls_[j]);
}

// Null takes the focus away from whatever has it. A control of another set, or one that cannot
// take the focus, is refused and the present focus stays.
void TControlSet::SetFocus(TControl* control) {
  if (control == focused_) return;
  if (control && (control->set_ != this || !control->CanFocus())) return;
  TControl* previous = focused_;
  // Changed before Dismiss is called, so the previous control already sees itself as unfocused
  // there.
  focused_ = control;
  if (previous) previous->Dismiss();
  UpdateTextInput();
}

void TControlSet::Validate() {
  // The game hides the controls when a match starts: a hidden or disabled control loses the
  // focus (and text input ends) by the next event or frame.
  if (focused_ && !focused_->CanFocus()) {
    focused_->Dismiss();
    focused_ = nullptr;
  }
  if (captured_ && !captured_->CanFocus()) captured_ = nullptr;
  // Also picks up a focused edit whose Bounds have moved, not just a lost focus.
  UpdateTextInput();
}

void TControlSet::UpdateTextInput() {
  std::optional<TRect> wanted;
  if (dynamic_cast<TEdit*>(focused_)) wanted = focused_->Bounds;
  // The backend is told only about a change. Going from one edit to another starts input for the
  // new area without a stop in between.
  if (wanted == textInputArea_) return;
  if (wanted)
    backend_.StartTextInput(*wanted);
  else
    backend_.StopTextInput();
  textInputArea_ = wanted;
}

TControl* TControlSet::ControlAt(int32_t x, int32_t y) const {
  // The focused control first: its dropped-down list lies over the others.
  if (focused_ && focused_->CanFocus() && focused_->HitTest(x, y)) return focused_;
  // Backwards, because Draw paints the controls forwards and the last one painted lies on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->CanFocus() && (*it)->HitTest(x, y)) return *it;
  return nullptr;
}

// Routes one event and returns whether the controls consumed it. Validate comes first so that a
// control hidden or disabled since the last event receives nothing.
bool TControlSet::HandleEvent(const TEvent& event) {
  Validate();
  switch (event.Kind) {
    case TEventKind::MouseDown: {
      TControl* target = ControlAt(event.X, event.Y);
      // A click elsewhere, with any button and even on no control, dismisses the focused control;
      // the focus itself moves only with the left button on a control.
      if (focused_ && focused_ != target) focused_->Dismiss();
      // Until the button is released, moves and the release go to this control even when the
      // pointer leaves it, which lets a selection be dragged beyond the box.
      captured_ = target;
      if (!target) return false;
      if (event.Button == TMouseButton::Left) SetFocus(target);
      target->HandleEvent(event);
      return true;
    }
    case TEventKind::MouseMove: {
      TControl* target = captured_ ? captured_ : ControlAt(event.X, event.Y);
      if (!target) return false;
      target->HandleEvent(event);
      return true;
    }
    case TEventKind::MouseUp: {
      TControl* target = captured_ ? captured_ : ControlAt(event.X, event.Y);
      // Cleared before the control handles the release, which may run a callback such as OnChange.
      captured_ = nullptr;
      if (!target) return false;
      target->HandleEvent(event);
      return true;
    }
    case TEventKind::KeyDown:
      if (event.Key == vk::Tab && !event.Shift.Ctrl && !event.Shift.Alt) {
        const bool any = std::any_of(controls_.begin(), controls_.end(),
                                     [](TControl* c) { return c->CanFocus(); });
        // With nothing to focus, Tab is left to the caller.
        if (!any) return false;
        FocusNext(event.Shift.Shift);
        return true;
      }
      return focused_ && focused_->HandleEvent(event);
    case TEventKind::KeyUp:
    case TEventKind::TextInput:
      return focused_ && focused_->HandleEvent(event);
    case TEventKind::Deactivated:
      // The focus stays where it is, so typing can go on once the window is active again; the
      // event is reported as unhandled.
      if (focused_) focused_->Dismiss();
      captured_ = nullptr;
      return false;
    default:
      return false;
  }
}

void TControlSet::Draw(TTextCanvas& canvas) {
  Validate();
  SortByTabOrder();
  for (TControl* control : controls_)
    if (control->Visible) control->Draw(canvas);
  // A second pass, so that an open list covers controls drawn after its own box.
  for (TControl* control : controls_)
    if (control->Visible) control->DrawOverlay(canvas);
}

// Goes once round the controls in tab order and focuses the first that can take it. If none has
// the focus, the start lies just outside the range, so the first step lands on the first control,
// or on the last when going backwards.
void TControlSet::FocusNext(bool backwards) {
  SortByTabOrder();
  const int32_t count = int32_t(controls_.size());
  if (count == 0) return;
  const auto at = std::find(controls_.begin(), controls_.end(), focused_);
  const int32_t start =
      at == controls_.end() ? (backwards ? count : -1) : int32_t(at - controls_.begin());
  for (int32_t step = 1; step <= count; ++step) {
    // With three controls, one step back from 0 gives -1, which becomes 2.
    const int32_t index = ((start + (backwards ? -step : step)) % count + count) % count;
    if (controls_[size_t(index)]->CanFocus()) {
      SetFocus(controls_[size_t(index)]);
      return;
    }
  }
}

}  // namespace bb
