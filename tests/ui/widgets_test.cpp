// The title screen's controls: editing UTF-8 names, the drop-down level list, focus, tab order
// and text input, and what they draw.
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "tests/ui/grid_font.h"

namespace bb {
namespace {

TEvent Key(uint16_t key, TShiftState shift = {}) {
  TEvent e;
  e.Kind = TEventKind::KeyDown;
  e.Key = key;
  e.Shift = shift;
  return e;
}
TEvent Typed(std::string text) {
  TEvent e;
  e.Kind = TEventKind::TextInput;
  e.Text = std::move(text);
  return e;
}
TEvent Mouse(TEventKind kind, int32_t x, int32_t y, TMouseButton button = TMouseButton::Left) {
  TEvent e;
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  e.Button = button;
  return e;
}
TEvent Down(int32_t x, int32_t y, TMouseButton button = TMouseButton::Left) {
  return Mouse(TEventKind::MouseDown, x, y, button);
}

constexpr TShiftState kShift{true, false, false};
constexpr TShiftState kCtrl{false, false, true};
const uint16_t kNavy = ToRGB565(0, 0, 128);
const uint16_t kBlack = ToRGB565(0, 0, 0);
const uint16_t kWhite = ToRGB565(255, 255, 255);
constexpr uint16_t kScreen = 0x0841;  // neither of the controls' colours

// The title screen's three controls, placed as the form places them.
class WidgetsTest : public ::testing::Test {
 protected:
  WidgetsTest() : controls(backend), screen(800, 600), canvas(screen, fonts) {
    edit1.Bounds = {336, 448, 336 + 189, 448 + 20};
    edit1.TabOrder = 1;
    edit2.Bounds = {336, 476, 336 + 189, 476 + 20};
    edit2.TabOrder = 2;
    combo.Bounds = {336, 528, 336 + 189, 528 + 20};
    combo.TabOrder = 3;
    combo.Items = {"level1", "level2", "level3"};
    combo.ItemIndex = 0;
    // Added out of order: tab order, not the order of adding, counts.
    controls.Add(combo);
    controls.Add(edit2);
    controls.Add(edit1);
    screen.Fill(kScreen);
  }
  void Send(const std::vector<TEvent>& events) {
    for (const TEvent& e : events) controls.HandleEvent(e);
  }
  void Redraw() {
    screen.Fill(kScreen);
    controls.Draw(canvas);
  }
  // Text area of an edit box: inside the 2-pixel frame and a 1-pixel margin.
  static int32_t TextLeft(const TEdit& edit) { return edit.Bounds.Left + 3; }

  THeadlessBackend backend;
  TControlSet controls;
  TEdit edit1, edit2;
  TComboBox combo;
  TGridFont fonts;
  TSurface screen;
  TTextCanvas canvas;
};

// --- Editing ---

struct EditStep {
  const char* what;
  TEvent event;
  const char* text;
  size_t caret;
};

TEST_F(WidgetsTest, EditsUtf8TextByWholeCharacters) {
  backend.SetClipboard("第二\r\n行\tx");
  const EditStep steps[] = {
      {"type", Typed("张三"), "张三", 6},
      {"backspace removes a whole character", Key(vk::Back), "张", 3},
      {"type", Typed("a李"), "张a李", 7},
      {"left over a Chinese character", Key(vk::Left), "张a李", 4},
      {"left over a Latin one", Key(vk::Left), "张a李", 3},
      {"delete removes the next character", Key(vk::Delete), "张李", 3},
      {"home", Key(vk::Home), "张李", 0},
      {"backspace at the start does nothing", Key(vk::Back), "张李", 0},
      {"right", Key(vk::Right), "张李", 3},
      {"end", Key(vk::End), "张李", 6},
      {"delete at the end does nothing", Key(vk::Delete), "张李", 6},
      {"ctrl+a selects all", Key(vk::Letter('A'), kCtrl), "张李", 6},
      {"typing replaces the selection", Typed("王"), "王", 3},
      {"paste drops line breaks and tabs", Key(vk::Letter('V'), kCtrl), "王第二行x", 13},
      {"shift+left selects one character", Key(vk::Left, kShift), "王第二行x", 12},
      {"shift+left again", Key(vk::Left, kShift), "王第二行x", 9},
      {"backspace removes the selection", Key(vk::Back), "王第二", 9},
      {"bad bytes and control characters are dropped", Typed("\xff\x01\xe7\xa0"), "王第二", 9},
      {"a plain A is no command", Key(vk::Letter('A')), "王第二", 9},
      {"shift+insert pastes too", Key(vk::Insert, kShift), "王第二第二行x", 19},
  };
  edit1.SetFocus();
  for (const EditStep& step : steps) {
    controls.HandleEvent(step.event);
    EXPECT_EQ(edit1.Text, step.text) << step.what;
    EXPECT_EQ(edit1.CaretByte(), step.caret) << step.what;
  }
}

TEST_F(WidgetsTest, ALimitedBoxTakesWhatFitsByWholeCharacters) {
  backend.SetClipboard("ABCDEF");
  const EditStep steps[] = {
      {"type within the limit", Typed("张三"), "张三", 6},
      {"typing past it keeps what fits", Typed("李四王"), "张三李四", 12},
      {"a full box takes nothing more", Typed("x"), "张三李四", 12},
      {"paste into a full box takes nothing", Key(vk::Letter('V'), kCtrl), "张三李四", 12},
      {"backspace makes room", Key(vk::Back), "张三李", 9},
      {"paste fills only the room left", Key(vk::Letter('V'), kCtrl), "张三李A", 10},
      {"select one character", Key(vk::Left, kShift), "张三李A", 9},
      {"what replaces a selection may use its room", Typed("BC"), "张三李B", 10},
  };
  edit1.MaxLength = 4;
  edit1.SetFocus();
  for (const EditStep& step : steps) {
    controls.HandleEvent(step.event);
    EXPECT_EQ(edit1.Text, step.text) << step.what;
    EXPECT_EQ(edit1.CaretByte(), step.caret) << step.what;
  }
}

TEST_F(WidgetsTest, SelectAllThenTypingReplacesTheName) {
  edit1.Text = "老名字";
  edit1.SetFocus();
  edit1.SelectAll();
  EXPECT_TRUE(edit1.HasSelection());
  controls.HandleEvent(Typed("新"));
  EXPECT_EQ(edit1.Text, "新");
  EXPECT_FALSE(edit1.HasSelection());
}

TEST_F(WidgetsTest, TextReplacedFromOutsideKeepsTheCaretInside) {
  edit1.SetFocus();
  Send({Typed("很长的名字")});
  edit1.Text = "短";  // caret was at byte 15
  controls.HandleEvent(Key(vk::Back));
  EXPECT_EQ(edit1.Text, "");
  edit1.Text = "\x80\x80\x80\x80\x80z";  // not UTF-8: still no step out of the text
  Send({Key(vk::End), Key(vk::Back), Key(vk::Back), Key(vk::Left), Key(vk::Delete)});
  EXPECT_LE(edit1.CaretByte(), edit1.Text.size());
  Redraw();
}

TEST_F(WidgetsTest, EditKeysTheBoxDoesNotUseReachTheCaller) {
  edit1.SetFocus();
  EXPECT_FALSE(controls.HandleEvent(Key(vk::Escape)));
  EXPECT_FALSE(controls.HandleEvent(Key(vk::Return, {false, true, false})));
  EXPECT_TRUE(controls.HandleEvent(Key(vk::Left)));
}

TEST_F(WidgetsTest, ClickPlacesTheCaretAndDragSelects) {
  edit1.Text = "abcd";
  Redraw();  // the box learns its font
  const int32_t left = TextLeft(edit1), y = edit1.Bounds.Top + 10;
  EXPECT_TRUE(controls.HandleEvent(Down(left + 13, y)));  // in the left half of 'c'
  EXPECT_TRUE(edit1.Focused());
  EXPECT_EQ(edit1.CaretByte(), 2u);
  controls.HandleEvent(Mouse(TEventKind::MouseMove, left + 100, y));  // dragged past the end
  controls.HandleEvent(Mouse(TEventKind::MouseUp, left + 100, y));
  EXPECT_EQ(edit1.CaretByte(), 4u);
  controls.HandleEvent(Typed("X"));
  EXPECT_EQ(edit1.Text, "abX");
}

// --- Focus, tab order, text input ---

TEST_F(WidgetsTest, TabCyclesInTabOrderAndSkipsWhatCannotTakeTheFocus) {
  EXPECT_EQ(controls.Focused(), nullptr);
  controls.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(controls.Focused(), &edit1);
  controls.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(controls.Focused(), &edit2);
  controls.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(controls.Focused(), &combo);
  controls.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(controls.Focused(), &edit1);
  controls.HandleEvent(Key(vk::Tab, kShift));
  EXPECT_EQ(controls.Focused(), &combo);

  edit2.Visible = false;
  combo.Enabled = false;
  controls.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(controls.Focused(), &edit1);  // the focused combo was disabled: from the start
  controls.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(controls.Focused(), &edit1);  // the only one left

  edit1.Visible = false;
  EXPECT_FALSE(controls.HandleEvent(Key(vk::Tab)));  // nothing can take it: the caller's key
  EXPECT_EQ(controls.Focused(), nullptr);
}

TEST_F(WidgetsTest, HiddenControlsTakeNoFocusNoEventsAndAreNotDrawn) {
  edit1.Visible = false;
  edit1.SetFocus();
  EXPECT_FALSE(edit1.Focused());
  EXPECT_FALSE(controls.HandleEvent(Down(edit1.Bounds.Left + 5, edit1.Bounds.Top + 5)));
  Redraw();
  EXPECT_EQ(screen.Pixel(edit1.Bounds.Left + 5, edit1.Bounds.Top + 5), kScreen);
  EXPECT_EQ(screen.Pixel(edit2.Bounds.Left + 5, edit2.Bounds.Top + 5), kWhite);
}

TEST_F(WidgetsTest, ClickFocusesTheControlUnderTheMouseOnly) {
  EXPECT_TRUE(controls.HandleEvent(Down(edit2.Bounds.Left, edit2.Bounds.Top)));
  EXPECT_EQ(controls.Focused(), &edit2);
  // Just outside a box (right and bottom edges are outside), or on the display: not ours.
  EXPECT_FALSE(controls.HandleEvent(Down(edit1.Bounds.Right, edit1.Bounds.Top)));
  EXPECT_FALSE(
      controls.HandleEvent(Mouse(TEventKind::MouseUp, edit1.Bounds.Right, edit1.Bounds.Top)));
  EXPECT_FALSE(controls.HandleEvent(Down(600, 450)));
  EXPECT_EQ(controls.Focused(), &edit2);
  // A right click is swallowed by the box but moves no focus.
  EXPECT_TRUE(
      controls.HandleEvent(Down(edit1.Bounds.Left + 1, edit1.Bounds.Top + 1, TMouseButton::Right)));
  EXPECT_EQ(controls.Focused(), &edit2);
}

TEST_F(WidgetsTest, ReleaseGoesToTheControlThePressBeganOn) {
  controls.HandleEvent(Down(edit1.Bounds.Left + 5, edit1.Bounds.Top + 5));
  EXPECT_TRUE(controls.HandleEvent(Mouse(TEventKind::MouseUp, 600, 450)));  // not the form's
  EXPECT_FALSE(controls.HandleEvent(Mouse(TEventKind::MouseUp, 600, 450)));
}

TEST_F(WidgetsTest, TextInputIsOnExactlyWhileAnEditBoxHasTheFocus) {
  EXPECT_FALSE(backend.TextInputOn());
  edit1.SetFocus();
  EXPECT_TRUE(backend.TextInputOn());
  combo.SetFocus();
  EXPECT_FALSE(backend.TextInputOn());
  edit2.SetFocus();
  EXPECT_TRUE(backend.TextInputOn());
  // The match starts: the boxes are hidden, and text input ends with the next frame.
  edit1.Visible = edit2.Visible = combo.Visible = false;
  Redraw();
  EXPECT_FALSE(backend.TextInputOn());
  EXPECT_EQ(controls.Focused(), nullptr);
}

// --- The drop-down list ---

// Rows of the dropped-down list: 12 + 4 pixels, inside a 1-pixel border.
int32_t RowY(const TComboBox& combo, int32_t listTop, int32_t row) {
  return listTop + 1 + row * (combo.ItemHeight + 4) + 2;
}

TEST_F(WidgetsTest, ComboClickOpensAndAnEntryClickChoosesAndCloses) {
  const int32_t x = combo.Bounds.Left + 20;
  EXPECT_TRUE(controls.HandleEvent(Down(x, combo.Bounds.Top + 5)));
  EXPECT_TRUE(combo.DroppedDown());
  EXPECT_EQ(controls.Focused(), &combo);
  // Three entries fit below the box (548 + 3 * 16 + 2 = 598).
  EXPECT_TRUE(controls.HandleEvent(Down(x, RowY(combo, combo.Bounds.Bottom, 2))));
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.ItemIndex, 2);
  EXPECT_EQ(combo.Text(), "level3");
  // Open and close again with the box.
  controls.HandleEvent(Down(x, combo.Bounds.Top + 5));
  controls.HandleEvent(Down(x, combo.Bounds.Top + 5));
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.ItemIndex, 2);
}

TEST_F(WidgetsTest, ComboListOpensUpwardsWhenTheDisplayEndsBelow) {
  combo.Items = {"a", "b", "c", "d", "e"};
  controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
  const int32_t listTop = combo.Bounds.Top - (5 * 16 + 2);
  EXPECT_TRUE(controls.HandleEvent(Down(combo.Bounds.Left + 20, RowY(combo, listTop, 3))));
  EXPECT_EQ(combo.Text(), "d");
}

TEST_F(WidgetsTest, ClickElsewhereClosesTheListWithoutChoosing) {
  controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
  EXPECT_FALSE(controls.HandleEvent(Down(100, 100)));
  EXPECT_FALSE(combo.DroppedDown());
  controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
  controls.HandleEvent(Down(edit1.Bounds.Left + 5, edit1.Bounds.Top + 5));
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(controls.Focused(), &edit1);
  EXPECT_EQ(combo.ItemIndex, 0);
}

TEST_F(WidgetsTest, ComboKeysChangeTheChoiceWhenFocused) {
  struct Step {
    TEvent event;
    int32_t index;
    bool used;
  };
  combo.ItemIndex = -1;
  EXPECT_EQ(combo.Text(), "");
  combo.SetFocus();
  const Step steps[] = {
      {Key(vk::Down), 0, true},    {Key(vk::Down), 1, true}, {Key(vk::Down), 2, true},
      {Key(vk::Down), 2, true},    {Key(vk::Up), 1, true},   {Key(vk::Home), 0, true},
      {Key(vk::Up), 0, true},      {Key(vk::End), 2, true},  {Typed("L"), 0, true},
      {Typed("l"), 1, true},       {Typed("z"), 1, true},    {Key(vk::Escape), 1, false},
      {Key(vk::Return), 1, false},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(controls.HandleEvent(s.event), s.used);
    EXPECT_EQ(combo.ItemIndex, s.index);
  }
  edit1.SetFocus();
  controls.HandleEvent(Key(vk::Down));
  EXPECT_EQ(combo.ItemIndex, 1) << "keys reach only the focused control";
}

TEST_F(WidgetsTest, EscapeAndReturnCloseAnOpenList) {
  for (uint16_t key : {vk::Escape, vk::Return}) {
    controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
    ASSERT_TRUE(combo.DroppedDown());
    EXPECT_TRUE(controls.HandleEvent(Key(key)));
    EXPECT_FALSE(combo.DroppedDown());
  }
}

TEST_F(WidgetsTest, LongListScrollsToTheChoiceAndByItsScrollBar) {
  combo.Items.clear();
  for (int i = 0; i < 20; ++i) combo.Items.push_back("map" + std::to_string(i));
  combo.ItemIndex = 15;
  controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
  const int32_t listTop = combo.Bounds.Top - (8 * 16 + 2);  // 8 rows, above the box
  // The chosen entry is the last row shown: rows show entries 8 .. 15.
  controls.HandleEvent(
      Mouse(TEventKind::MouseMove, combo.Bounds.Left + 20, RowY(combo, listTop, 0)));
  controls.HandleEvent(Down(combo.Bounds.Left + 20, RowY(combo, listTop, 0)));
  EXPECT_EQ(combo.ItemIndex, 8);
  // Reopened (showing 8 .. 15): the scroll bar's up arrow moves one entry.
  controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
  controls.HandleEvent(Down(combo.Bounds.Right - 5, listTop + 5));
  EXPECT_TRUE(combo.DroppedDown());
  controls.HandleEvent(Down(combo.Bounds.Left + 20, RowY(combo, listTop, 0)));
  EXPECT_EQ(combo.ItemIndex, 7);
}

TEST_F(WidgetsTest, EmptyListIsHarmless) {
  combo.Items.clear();
  combo.ItemIndex = 0;
  EXPECT_EQ(combo.Text(), "");
  combo.SetFocus();
  Send({Key(vk::Down), Key(vk::Up), Key(vk::End), Typed("a"),
        Down(combo.Bounds.Left + 5, combo.Bounds.Top + 5),
        Down(combo.Bounds.Left + 5, combo.Bounds.Bottom + 5)});
  Redraw();
  EXPECT_EQ(combo.Text(), "");
}

// --- Drawing ---

TEST_F(WidgetsTest, EditBoxDrawsItsTextInsideTheBoxOnly) {
  edit1.Text = std::string(100, 'w');  // far wider than the box
  Redraw();
  const TRect& b = edit1.Bounds;
  for (int32_t y = b.Top - 3; y < b.Bottom + 3; ++y)
    for (int32_t x = b.Left - 3; x < b.Right + 3; ++x)
      if (!Contains(b, x, y)) {
        ASSERT_EQ(screen.Pixel(x, y), kScreen) << x << "," << y;
      }
  // Unfocused: no caret, text from the start in black on white.
  EXPECT_EQ(screen.Pixel(TextLeft(edit1), b.Top + 3), kWhite);
  EXPECT_EQ(screen.Pixel(TextLeft(edit1) + 1, b.Top + 3), kBlack);
}

TEST_F(WidgetsTest, FocusedEditShowsCaretAndSelectionAndScrollsToTheCaret) {
  edit1.Text = "ab";
  edit1.SetFocus();
  controls.HandleEvent(Key(vk::Home));
  controls.HandleEvent(Key(vk::Right, kShift));  // 'a' selected, caret after it
  Redraw();
  const int32_t left = TextLeft(edit1), y = edit1.Bounds.Top + 8;
  EXPECT_EQ(screen.Pixel(left, y), kNavy);        // the selection's background
  EXPECT_EQ(screen.Pixel(left + 1, y), kWhite);   // its text
  EXPECT_EQ(screen.Pixel(left + 6, y), kBlack);   // the caret between 'a' and 'b'
  EXPECT_EQ(screen.Pixel(left + 7, y), kBlack);   // 'b', unselected
  EXPECT_EQ(screen.Pixel(left + 12, y), kWhite);  // empty box after the text

  // A long name: the caret at its end stays inside the box.
  edit1.Text = std::string(60, 'm');
  controls.HandleEvent(Key(vk::End));
  Redraw();
  const int32_t right = edit1.Bounds.Right - 3;
  EXPECT_EQ(screen.Pixel(right - 1, y), kBlack);  // the caret in the last column
  // Home scrolls back to the start.
  controls.HandleEvent(Key(vk::Home));
  Redraw();
  EXPECT_EQ(screen.Pixel(left, y), kBlack);      // the caret
  EXPECT_EQ(screen.Pixel(left + 1, y), kBlack);  // the first 'm'
  EXPECT_EQ(screen.Pixel(left + 6, y), kWhite);
}

TEST_F(WidgetsTest, DrawingLeavesTheCanvasSettingsAsTheGameSetThem) {
  canvas.Font.Height = -16;
  canvas.Font.Color = clRed;
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Pen.Width = 3;
  const TFont font = canvas.Font;
  edit1.Text = "x";
  controls.HandleEvent(Down(combo.Bounds.Left + 5, combo.Bounds.Top + 5));
  Redraw();
  EXPECT_EQ(canvas.Font, font);
  EXPECT_EQ(canvas.Brush.Style, TBrushStyle::Clear);
  EXPECT_EQ(canvas.Pen.Width, 3);
}

TEST_F(WidgetsTest, OpenListIsDrawnOverTheOtherControls) {
  combo.Items = {"a", "b", "c", "d", "e", "f"};
  combo.ItemIndex = 5;
  controls.HandleEvent(Down(combo.Bounds.Left + 20, combo.Bounds.Top + 5));
  Redraw();
  // The list (6 rows above the box) covers the second edit box; the chosen entry is
  // highlighted in its last row.
  const int32_t listTop = combo.Bounds.Top - (6 * 16 + 2);
  EXPECT_EQ(screen.Pixel(combo.Bounds.Left, listTop), kBlack);
  EXPECT_EQ(screen.Pixel(combo.Bounds.Left + 1, edit2.Bounds.Top + 1), kWhite);
  EXPECT_EQ(screen.Pixel(combo.Bounds.Left + 2, RowY(combo, listTop, 5)), kNavy);
}

}  // namespace
}  // namespace bb
