#pragma once
// The title screen's controls: one-line edit boxes and a choose-only drop-down list, drawn
// over the display and fed with the application's events. Tab order and focus are kept by
// TControlSet.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

class TControlSet;

class TControl {
 public:
  virtual ~TControl() = default;
  TRect Bounds;  // in display pixels
  int32_t TabOrder = 0;
  bool Visible = true;
  bool Enabled = true;

  bool Focused() const;
  // Visible and enabled (and in a control set).
  bool CanFocus() const;
  void SetFocus();

  virtual void Draw(TTextCanvas& canvas) = 0;
  // Returns true when the control used the event.
  virtual bool HandleEvent(const TEvent& event) = 0;

 protected:
  friend class TControlSet;
  // True when (x, y) lies on the control (a dropped-down list lies beyond Bounds).
  virtual bool HitTest(int32_t x, int32_t y) const { return Contains(Bounds, x, y); }
  // Drawn after every control's Draw, over them all (a dropped-down list).
  virtual void DrawOverlay(TTextCanvas&) {}
  // The control lost the focus, or the user clicked elsewhere or left the window.
  virtual void Dismiss() {}
  TControlSet* set_ = nullptr;
};

// What a one-line box keeps of typed or pasted text: valid UTF-8 without control characters
// (line breaks from a pasted paragraph, tabs, C1 controls); anything else is dropped.
std::string BoxText(std::string_view text);

// A one-line text box. Text is UTF-8; drawing is clipped to the box. Editing: typed and
// composed text, Backspace, Delete, Left/Right, Home/End, Ctrl+A, Ctrl+V.
class TEdit : public TControl {
 public:
  std::string Text;
  // The most characters (code points) typing or pasting may leave in the box; 0: no limit. What
  // would go past it is dropped from the end of the text put in.
  size_t MaxLength = 0;
  void SelectAll();
  bool HasSelection() const { return selStart_ != selEnd_; }
  size_t CaretByte() const { return caret_; }

  void Draw(TTextCanvas& canvas) override;
  bool HandleEvent(const TEvent& event) override;

 protected:
  void Dismiss() override { dragging_ = false; }

 private:
  void Normalise();
  void Insert(std::string_view text);
  void MoveCaret(size_t to, bool extend);
  size_t Anchor() const { return caret_ == selStart_ ? selEnd_ : selStart_; }
  size_t ByteAtX(int32_t x) const;

  size_t caret_ = 0;
  size_t selStart_ = 0, selEnd_ = 0;
  int32_t scroll_ = 0;              // pixels of text scrolled out on the left
  TFontRenderer* fonts_ = nullptr;  // from the last Draw: clicks are placed with it
  bool dragging_ = false;
};

// A drop-down list to choose from (no typing). Click opens the list; a click on an entry, or
// Up/Down/Home/End while focused, chooses.
class TComboBox : public TControl {
 public:
  std::vector<std::string> Items;
  int32_t ItemIndex = -1;  // -1: nothing selected
  int32_t ItemHeight = 12;
  bool DroppedDown() const { return dropped_; }
  // The selected entry's text, or "" when nothing is selected.
  std::string Text() const;

  void Draw(TTextCanvas& canvas) override;
  bool HandleEvent(const TEvent& event) override;

 protected:
  bool HitTest(int32_t x, int32_t y) const override;
  void DrawOverlay(TTextCanvas& canvas) override;
  void Dismiss() override { dropped_ = false; }

 private:
  int32_t RowHeight() const;
  int32_t VisibleRows() const;
  TRect ListBounds() const;
  bool ValidIndex(int32_t index) const { return index >= 0 && size_t(index) < Items.size(); }
  void Choose(int32_t index);
  void ScrollTo(int32_t top);
  bool ListClick(int32_t x, int32_t y);

  bool dropped_ = false;
  int32_t top_ = 0;   // first entry shown in the dropped-down list
  int32_t hot_ = -1;  // entry under the mouse in the list
};

// A button that steps through a few choices: a click or Right/Down/Space steps forward, a right
// click or Left/Up back, wrapping round. On its first choice, unfocused, it draws nothing: the
// picture beneath already says what that choice is, and a screen left as it was looks as it did.
class TChoiceButton : public TControl {
 public:
  std::vector<std::string> Items;
  int32_t ItemIndex = 0;
  // The order Step goes through the items (indices into Items); empty: their own order.
  std::vector<int32_t> Order;
  // Called after every change of ItemIndex made through Step or an event.
  std::function<void()> OnChange;
  // Moves by delta choices, wrapping round.
  void Step(int32_t delta);
  // Shows itself: away from its first choice, or focused.
  bool Shown() const { return ItemIndex != 0 || Focused(); }

  void Draw(TTextCanvas& canvas) override;
  bool HandleEvent(const TEvent& event) override;
};

// The controls of a window: focus, Tab / Shift+Tab in tab order, focus by click, text input
// switched on while an edit box has the focus.
class TControlSet {
 public:
  explicit TControlSet(IBackend& backend) : backend_(backend) {}
  void Add(TControl& control);
  TControl* Focused() const { return focused_; }
  void SetFocus(TControl* control);
  // Gives the event to the focused control (keys, text) or the control under the mouse
  // (clicks). Returns true when a control used it.
  bool HandleEvent(const TEvent& event);
  // Draws the visible controls in tab order.
  void Draw(TTextCanvas& canvas);
  // Moves the focus to the next (or previous) focusable control in tab order.
  void FocusNext(bool backwards);
  // The backend the controls read the clipboard from.
  IBackend& Backend() { return backend_; }

 private:
  void SortByTabOrder();
  TControl* ControlAt(int32_t x, int32_t y) const;
  void Validate();
  void UpdateTextInput();

  IBackend& backend_;
  std::vector<TControl*> controls_;
  TControl* focused_ = nullptr;
  TControl* captured_ = nullptr;        // the control a mouse button went down on
  std::optional<TRect> textInputArea_;  // where text input is on, if it is
};

}  // namespace bb
