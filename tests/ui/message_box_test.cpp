// The game's own message box: text wrapped to the box, the box centred on the display and never
// past it, and run modally on the backend's events (closed by OK, Enter, Space or Esc; a quit
// closes it and comes next).
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "tests/ui/grid_font.h"
#include "ui/window_messages.h"

namespace bb {
namespace {

// The grid font: ASCII 6 pixels wide, anything else 12.
struct TWrapCase {
  const char* name;
  std::string text;
  int32_t width;
  std::vector<std::string> lines;
};

class WrapTextTest : public testing::TestWithParam<TWrapCase> {};

TEST_P(WrapTextTest, BreaksWhereALineIsFull) {
  TGridFont fonts;
  EXPECT_EQ(WrapText(fonts, 12, GetParam().text, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapTextTest,
    testing::Values(
        TWrapCase{"ShortStaysWhole", "short", 60, {"short"}},
        TWrapCase{"EmptyIsOneEmptyLine", "", 60, {""}},
        TWrapCase{"WordsBreakAtSpaces", "one two three", 60, {"one two", "three"}},
        TWrapCase{"LineBreaksAreKept", "a\n\nb", 60, {"a", "", "b"}},
        TWrapCase{"ChineseBreaksBetweenCharacters", "联网对局结束", 36, {"联网对", "局结束"}},
        TWrapCase{
            "AWordWiderThanALineIsCut", "/a/very/long/path", 36, {"/a/ver", "y/long", "/path"}},
        // The quotation marks stay with the word they hold.
        TWrapCase{
            "ChineseNextToAQuotedWord", "关卡“Yard”无法打开", 60, {"关卡", "“Yard”无", "法打开"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MessageLayout, ACentredBoxInsideTheDisplayHoldsEveryLine) {
  TGridFont fonts;
  const std::string text(5000, 'x');
  const TMessageLayout layout = LayOutMessage(fonts, "提示", text);
  EXPECT_GE(layout.Box.Left, 0);
  EXPECT_GE(layout.Box.Top, 0);
  EXPECT_LE(layout.Box.Right, 800);
  EXPECT_LE(layout.Box.Bottom, 600);
  EXPECT_LE(std::abs(layout.Box.Left + layout.Box.Right - 800), 1);
  EXPECT_LE(std::abs(layout.Box.Top + layout.Box.Bottom - 600), 1);
  EXPECT_LE(int32_t(layout.Lines.size()) * layout.LineHeight, layout.TextArea.Height());
  for (const std::string& line : layout.Lines)
    EXPECT_LE(fonts.Render(12, line).Width, layout.TextArea.Width());
  // Too long for the display: it ends in an ellipsis on the last line that fits.
  EXPECT_EQ(layout.Lines.back().substr(layout.Lines.back().size() - 3), "…");
  EXPECT_GE(layout.OkButton.Top, layout.TextArea.Bottom);
  EXPECT_LE(layout.OkButton.Bottom, layout.Box.Bottom);
}

// A display over the headless backend with a picture on it, and the view drawing boxes there.
class WindowMessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    display.Initialize();
    display.Surface().Fill(0x1234);
    display.Flip();
    shown = backend.LastPresented();
  }

  THeadlessBackend backend;
  TGridFont fonts;
  TDisplay display{backend, fonts};
  TWindowMessages view{display};
  TSurface shown;
};

TEST_F(WindowMessagesTest, TheBoxIsDrawnOverThePictureAndTakenAwayWhenClosed) {
  struct {
    const char* how;
    std::vector<TEvent> events;
  } const cases[] = {
      {"Enter", {TEvent{.Kind = TEventKind::KeyDown, .Key = vk::Return}}},
      {"Esc", {TEvent{.Kind = TEventKind::KeyDown, .Key = vk::Escape}}},
      {"Space", {TEvent{.Kind = TEventKind::KeyDown, .Key = vk::Space}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Other keys and clicks beside the button do not close it.
    backend.PushKeyDown(vk::Letter('A'));
    backend.PushClick(5, 5);
    for (const TEvent& event : c.events) backend.Push(event);
    const size_t before = backend.PresentCount();
    EXPECT_EQ(view.Show(TMessageKind::Information, "提示", "一句话"), TMessageOutcome::Closed);
    EXPECT_FALSE(backend.PendingEvents());
    EXPECT_GT(backend.PresentCount(), before + 1);
    EXPECT_EQ(backend.LastPresented(), shown) << "the picture comes back";
  }
}

TEST_F(WindowMessagesTest, AClickOnOkClosesItAndOnlyInsideTheBoxIsDrawn) {
  const TMessageLayout layout = LayOutMessage(fonts, "提示", "一句话");
  // Pressed on OK, the box is shown with the button pushed: look at that picture.
  backend.Push(TEvent{
      .Kind = TEventKind::MouseDown, .X = layout.OkButton.Left + 5, .Y = layout.OkButton.Top + 5});
  backend.Push(TEvent{.Kind = TEventKind::Quit});
  EXPECT_EQ(view.Show(TMessageKind::Information, "提示", "一句话"), TMessageOutcome::Quit);

  TSurface boxed = shown;
  TTextCanvas canvas(boxed, fonts);
  DrawMessageBox(canvas, layout, true);
  int32_t outside = 0, inside = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      const bool changed = boxed.Pixel(x, y) != shown.Pixel(x, y);
      if (changed && !Contains(layout.Box, x, y)) ++outside;
      if (changed && Contains(layout.Box, x, y)) ++inside;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 0);

  backend.PushClick(layout.OkButton.Left + 5, layout.OkButton.Top + 5);
  EXPECT_EQ(view.Show(TMessageKind::Information, "提示", "一句话"), TMessageOutcome::Closed);
}

TEST_F(WindowMessagesTest, AQuitWhileTheBoxIsUpClosesItAndIsTheNextEvent) {
  // The window closed, or SIGTERM / SIGINT (which SDL turns into a quit).
  const TMessageViewScope scope(backend, view);
  backend.PushQuit();
  backend.ShowMessage(TMessageKind::Error, "砰砰屋", "错误");
  TEvent next;
  ASSERT_TRUE(backend.WaitEvent(next, 0));
  EXPECT_EQ(next.Kind, TEventKind::Quit);
  ASSERT_EQ(backend.Messages().size(), 1u);
}

}  // namespace
}  // namespace bb
