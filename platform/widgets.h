#pragma once
// The title screen's controls: one-line edit boxes and a choose-only drop-down list, drawn
// over the display and fed with the application's events. Tab order and focus are kept by
// TControlSet.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

class TControlSet;

class TControl {
 public:
  virtual ~TControl() = default;
  TRect Bounds;         // in display pixels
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
  TControlSet* set_ = nullptr;
};

// A one-line text box. Text is UTF-8 of any length; drawing is clipped to the box. Editing:
// typed and composed text, Backspace, Delete, Left/Right, Home/End, Ctrl+A, Ctrl+V.
class TEdit : public TControl {
 public:
  std::string Text;
  void SelectAll();
  bool HasSelection() const { return selStart_ != selEnd_; }
  size_t CaretByte() const { return caret_; }

  void Draw(TTextCanvas& canvas) override;
  bool HandleEvent(const TEvent& event) override;

 private:
  size_t caret_ = 0;
  size_t selStart_ = 0, selEnd_ = 0;
};

// A drop-down list to choose from (no typing). Click opens the list; a click on an entry, or
// Up/Down/Home/End while focused, chooses.
class TComboBox : public TControl {
 public:
  std::vector<std::string> Items;
  int32_t ItemIndex = -1;   // -1: nothing selected
  int32_t ItemHeight = 12;
  bool DroppedDown() const { return dropped_; }
  // The selected entry's text, or "" when nothing is selected.
  std::string Text() const;

  void Draw(TTextCanvas& canvas) override;
  bool HandleEvent(const TEvent& event) override;

 private:
  bool dropped_ = false;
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

 private:
  IBackend& backend_;
  std::vector<TControl*> controls_;
  TControl* focused_ = nullptr;
};

}  // namespace bb
