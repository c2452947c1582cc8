// Every text the game can show in a box, with the longest names, paths and addresses it can
// hold, laid out with the game's real font: each line fits the box's text area, every line fits
// in the box, and the box lies centred inside the 800 x 600 display. And the boxes the game
// shows are its own, in its language, and a quit while one is up ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/headless_game.h"
#include "app/net_title.h"
#include "app/result_screen.h"
#include "app/screens.h"
#include "net/enet_link.h"
#include "platform/text_canvas.h"
#include "tests/app/form_test_support.h"
#include "texts/texts.h"
#include "ui/message_box.h"
#include "ui/window_messages.h"

namespace bb::test {
namespace {

// The longest of each kind of thing a text is filled with.
std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}
// A level name is a file name: 255 bytes, here all Chinese (the widest characters).
const std::string kLongestLevel = Repeat("砰", 85);
// A path the system accepts (PATH_MAX), with no space to break at.
const std::string kLongestPath = "/" + Repeat("folder/", 585);
// A host name (253 characters) and a port.
const std::string kLongestAddress = Repeat("h", 253) + ":65535";

std::vector<std::vector<std::string_view>> Fillings() {
  return {{kLongestLevel, kLongestPath}, {kLongestPath, kLongestLevel}, {kLongestAddress, "W"}};
}

class MessageFitTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { fonts_ = TFontRenderer::CreateDefault().release(); }
  static void TearDownTestSuite() { delete fonts_; }
  static TFontRenderer* fonts_;

  void ExpectFits(const std::string& caption, const std::string& text) {
    const TMessageLayout layout = LayOutMessage(*fonts_, caption, text);
    EXPECT_GE(layout.Box.Left, 0);
    EXPECT_GE(layout.Box.Top, 0);
    EXPECT_LE(layout.Box.Right, 800);
    EXPECT_LE(layout.Box.Bottom, 600);
    EXPECT_LE(std::abs(layout.Box.Left + layout.Box.Right - 800), 1) << "centred across";
    EXPECT_LE(std::abs(layout.Box.Top + layout.Box.Bottom - 600), 1) << "centred down";
    const TRect inner{layout.Box.Left + 2, layout.Box.Top + 2, layout.Box.Right - 2,
                      layout.Box.Bottom - 2};
    for (const TRect& part : {layout.TextArea, layout.CaptionBar, layout.OkButton}) {
      EXPECT_GE(part.Left, inner.Left);
      EXPECT_GE(part.Top, inner.Top);
      EXPECT_LE(part.Right, inner.Right);
      EXPECT_LE(part.Bottom, inner.Bottom);
    }
    EXPECT_LE(int32_t(layout.Lines.size()) * layout.LineHeight, layout.TextArea.Height());
    EXPECT_LE(fonts_->Render(kMessageFontPx, layout.Caption).Width, layout.CaptionBar.Width());
    for (const std::string& line : layout.Lines)
      EXPECT_LE(fonts_->Render(kMessageFontPx, line).Width, layout.TextArea.Width()) << line;
    // Drawn, nothing lands outside the box.
    TSurface picture(800, 600);
    picture.Fill(0x1234);
    TTextCanvas canvas(picture, *fonts_);
    DrawMessageBox(canvas, layout);
    int32_t outside = 0;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x)
        if (picture.Pixel(x, y) != 0x1234 && !Contains(layout.Box, x, y)) ++outside;
    EXPECT_EQ(outside, 0);
  }
};

TFontRenderer* MessageFitTest::fonts_ = nullptr;

TEST_F(MessageFitTest, EveryTextFitsItsBoxWithTheLongestNames) {
  for (size_t id = 0; id < size_t(TTextId::Count); ++id)
    for (const auto& filling : Fillings()) {
      const auto args = filling.size() == 2 ? Text(TTextId(id), {filling[0], filling[1]})
                                            : Text(TTextId(id), {filling[0]});
      SCOPED_TRACE(std::string(Text(TTextId(id))));
      ExpectFits(std::string(Text(TTextId::InfoCaption)), args);
    }
  // The error box shows the errors' own messages, a file's path among them.
  ExpectFits(std::string(Text(TTextId::Caption)),
             "Cannot open file \"" + kLongestPath + "\". No such file or directory");
}

// The one-line texts of the screens that hold a name or an address stop at the screen's edge.
TEST_F(MessageFitTest, ScreenLinesWithTheLongestNamesStayOnTheScreen) {
  const std::string name = Repeat("名", 200);
  const auto inkRight = [](const TSurface& picture) {
    int32_t right = -1;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        if (picture.Pixel(x, y) != 0) right = std::max(right, x);
    return right;
  };
  TSurface tally(800, 600);
  TTextCanvas tallyCanvas(tally, *fonts_);
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  DrawResultPanel(tally, tallyCanvas, game.Form().Images,
                  TResultView{{name, name}, {false, true}, {1, 2}, {12, 34}, {{}, {}}, 0});
  EXPECT_LT(inkRight(tally), 800 - 5);
  TSurface status(800, 600);
  TTextCanvas statusCanvas(status, *fonts_);
  DrawNetStatus(statusCanvas, Text(TTextId::NetConnecting, {kLongestAddress}));
  EXPECT_LT(inkRight(status), 800 - 5);
}

// No English sentence inside a Chinese message: no word of three or more Latin letters, but for
// the address the player typed.
bool HasEnglishWord(std::string text, const std::string& allowed) {
  if (!allowed.empty())
    for (size_t at; (at = text.find(allowed)) != std::string::npos;) text.erase(at, allowed.size());
  int32_t run = 0;
  for (const char c : text) {
    run = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

TEST(GameMessages, ANetworkFailureIsToldInTheGamesOwnWords) {
  // A port nobody listens on: the join fails after ENet's connect timeout.
  auto probe = net::TEnetLink::Host("127.0.0.1", 0);
  const uint16_t unused = probe->Port();
  probe.reset();
  THeadlessOptions options{BuiltDataDir()};
  options.Net = TNetRole{false, "127.0.0.1", unused, {}};
  THeadlessGame game(options);
  game.Start();
  game.TypeName(2, "乙");
  game.ClickStart();
  game.HandlePendingEvents();
  const auto start = std::chrono::steady_clock::now();
  while (game.Form().NetPlaying() &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    game.PlayFrame(16);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(game.Form().NetPlaying());
  ASSERT_FALSE(game.Backend().Messages().empty());
  const std::string& text = game.Backend().Messages().back().Text;
  EXPECT_FALSE(HasEnglishWord(text, "127.0.0.1:" + std::to_string(unused))) << text;
  EXPECT_NE(text.find("联网对局结束"), std::string::npos) << text;
}

TEST(GameMessages, ABadAddressIsToldInTheGamesOwnWords) {
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  game.PlayFrame(16);
  game.Backend().PushKeyDown(kNetRoleKey);
  game.Backend().PushKeyDown(kNetRoleKey);
  game.HandlePendingEvents();
  game.Backend().PushText("no:port:here");
  game.TypeName(2, "乙");
  game.ClickStart();
  game.HandlePendingEvents();
  ASSERT_EQ(game.Backend().Messages().size(), 1u);
  const std::string& text = game.Backend().Messages().back().Text;
  EXPECT_NE(text.find("no:port:here"), std::string::npos) << text;
  EXPECT_FALSE(HasEnglishWord(text, "no:port:here")) << text;
}

TEST(GameMessages, AQuitWhileABoxIsUpEndsTheGame) {
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  TWindowMessages view(game.Form().DXDraw);
  const TMessageViewScope scope(game.Backend(), view);
  ASSERT_TRUE(game.RunFrame());
  // No names: the start button tells so in a box; the quit (SIGTERM, the window closed) comes
  // while it is up.
  game.ClickStart();
  game.Backend().PushQuit();
  game.HandlePendingEvents();
  ASSERT_EQ(game.Backend().Messages().size(), 1u);
  EXPECT_EQ(game.Backend().Messages()[0].Text, Text(TTextId::EnterNameOne));
  game.HandlePendingEvents();
  EXPECT_TRUE(game.Ended());
  EXPECT_EQ(game.ExitStatus(), 0);
}

}  // namespace
}  // namespace bb::test
