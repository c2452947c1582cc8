// The side panel's seat cards: what each says for the way its seat is played, that a card the
// frame picture already shows is left as it is, and that every card and its writing stays in the
// panel; with the pause panel, the notice and the result panel, everything a screen lays over
// the play screen lies inside the 800 x 600 screen; the power-up box lists the original three as
// the frame picture has them, or every power-up of the extended set with its picture and name.
#include "app/side_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/notice.h"
#include "app/pause_panel.h"
#include "app/player_input.h"
#include "app/result_screen.h"
#include "app/screens.h"
#include "game/goods.h"
#include "platform/keys.h"
#include "platform/surface.h"
#include "tests/app/form_test_support.h"
#include "texts/texts.h"

namespace bb {
namespace {

TMatchPlan PlanOf(std::vector<std::string> kinds) {
  TMatchPlan plan;
  plan.Players = std::move(kinds);
  return plan;
}

TEST(SeatCards, SayHowEachSeatIsPlayed) {
  TBindings rebound = DefaultBindings();
  rebound.Players[0][TAction::Bomb] = {vk::Letter('Q')};
  const std::string computer(Text(TTextId::SeatComputer)), hard(Text(TTextId::StrengthHard));
  const struct {
    const char* Name;
    std::vector<std::string> Kinds;
    TBindings Bindings;
    std::vector<bool> PictureSaysIt;
    // A line each card must hold.
    std::vector<std::string> Holds;
  } cases[] = {
      {"DefaultKeys", {"", ""}, DefaultBindings(), {true, true}, {"放雷 A", "放雷 /"}},
      {"Rebound", {"", ""}, rebound, {false, true}, {"放雷 Q", "放雷 /"}},
      {"ComputerSeat", {"", "computer:hard"}, DefaultBindings(), {true, false}, {"↑R ↓F", hard}},
      {"RemoteSeat",
       {"", kRemoteSeat},
       DefaultBindings(),
       {true, false},
       {"←D →G", std::string(Text(TTextId::SeatRemote))}},
      {"FourSeats",
       {"", "", "computer:easy", "idle"},
       DefaultBindings(),
       {false, false, false, false},
       {"放雷 A", "放雷 /", std::string(Text(TTextId::StrengthEasy)), computer}},
      {"FourPeopleOnTheirOwnSets",
       {"", "", "", ""},
       DefaultBindings(),
       {false, false, false, false},
       {"↑R ↓F", "放雷 /", "←Del →PgDn", "↑8 ↓I"}},
      // A seat on another key set shows that set's keys, not the seat's own.
      {"SwappedSets",
       {"keys:2", "keys:1"},
       DefaultBindings(),
       {false, false},
       {"放雷 /", "放雷 A"}},
      {"KeySetFour", {"", "keys:4"}, DefaultBindings(), {true, false}, {"放雷 A", "放雷 Y"}},
      {"ControllerAlone",
       {"pad:3", "", "computer:easy"},
       DefaultBindings(),
       {false, false, false},
       {"第3个 手柄", "放雷 /", computer}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TSeatCard> cards =
        SeatCards(PlanOf(c.Kinds), c.Bindings, {"Ann", "Bob", "Cy", "Di"});
    ASSERT_EQ(cards.size(), c.Kinds.size());
    for (size_t seat = 0; seat < cards.size(); ++seat) {
      EXPECT_EQ(cards[seat].PictureSaysIt, c.PictureSaysIt[seat]) << seat;
      const auto& lines = cards[seat].Lines;
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.Holds[seat]), lines.end())
          << seat << " lacks " << c.Holds[seat];
    }
  }
}

// The help line names every seat's keys: in full while they fit, else each person's keys alone
// in their order, so that four people's keys are all on the line.
TEST(SeatKeyLineTest, EverySeatsKeysAreOnTheLine) {
  const auto fonts = TFontRenderer::CreateDefault();
  TSurface screen(800, 600);
  TTextCanvas canvas(screen, *fonts);
  const struct {
    std::vector<std::string> Kinds;
    const char* Line;
  } cases[] = {
      {{"", "computer:hard"}, "P1按键: ↑R ↓F ←D →G 放雷 A 第2个 手柄  P2: 电脑 困难"},
      {{"", "", "", ""}, "P1: R F D G A  P2: ↑ ↓ ← → /  P3: Home End Del PgDn Ins  P4: 8 I U O Y"},
      {{"keys:4", "idle", "pad:3"}, "P1按键: ↑8 ↓I ←U →O 放雷 Y  P2: 电脑  P3: 第3个 手柄"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SeatKeyLine(canvas, SeatCards(PlanOf(c.Kinds), DefaultBindings(), {})), c.Line);
}

// The panel of the frame picture, inside its gold rim.
constexpr TRect kPanel{640, 44, 788, 540};

class SeatCardFit : public testing::TestWithParam<size_t> {
 protected:
  static void SetUpTestSuite() { fonts_ = TFontRenderer::CreateDefault().release(); }
  static void TearDownTestSuite() { delete fonts_; }
  static TFontRenderer* fonts_;
};
TFontRenderer* SeatCardFit::fonts_ = nullptr;

TEST_P(SeatCardFit, TheLongestNamesAndKeysStayInTheirCards) {
  const size_t seats = GetParam();
  TBindings wide = DefaultBindings();
  for (auto& player : wide.Players)
    for (auto& keys : player.Keys) keys = {vk::Numpad(8)};
  std::vector<std::string> kinds(seats, "");
  kinds[1] = "computer:normal";
  std::string longest;
  for (int i = 0; i < 16; ++i) longest += "名";
  const std::vector<TSeatCard> cards =
      SeatCards(PlanOf(kinds), wide, std::vector<std::string>(seats, longest));
  const std::vector<TRect> boxes = SeatCardBoxes(seats);
  TSurface screen(800, 600);
  TTextCanvas canvas(screen, *fonts_);
  DrawSeatCards(canvas, cards);
  for (const TRect& box : boxes) {
    EXPECT_GE(box.Left, kPanel.Left);
    EXPECT_GE(box.Top, kPanel.Top);
    EXPECT_LE(box.Right, kPanel.Right);
    EXPECT_LE(box.Bottom, kPanel.Bottom);
    for (const TRect& other : boxes) EXPECT_TRUE(&other == &box || !Overlaps(box, other));
  }
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x)
      ASSERT_TRUE(screen.Pixel(x, y) == 0 || Contains(kPanel, x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Seats, SeatCardFit, testing::Values(2u, 3u, 4u));

// Against the computer, the second card no longer shows the arrows and "/" that nobody plays;
// the first card keeps the picture's keys.
TEST(PlayScreenSidePanel, TheComputersCardSaysSoAndThePersonsKeepsItsKeys) {
  THeadlessGame game(THeadlessOptions{test::BuiltDataDir()});
  game.Start();
  game.Form().PlayerChoice[1].ItemIndex = 2;
  game.StartMatch("Ann", "Bob", game.Form().ComboBox1.Items.front());
  game.RunFrame();
  game.RunFrame();
  const TSurface& screen = game.Form().DXDraw.Surface();
  TSurface frame(800, 600);
  game.Form().FindImage("Frame").DrawPattern(frame, 0, 0, 0);
  const auto differing = [&](const TRect& r) {
    int32_t count = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) count += screen.Pixel(x, y) != frame.Pixel(x, y);
    return count;
  };
  // The keys' corner of each card, left of its figure.
  EXPECT_EQ(differing({648, 166, 724, 232}), 0);
  EXPECT_GT(differing({648, 306, 724, 372}), 500);
}

// The power-up box of the frame picture, inside its outline.
constexpr TRect kPowerUpBox{647, 415, 781, 535};

TEST(PowerUpEntries, EveryKindOnceInTheBoxUnderItsHeadingNoneOverlapping) {
  const std::vector<TPowerUpEntry> entries = PowerUpEntries();
  std::set<int32_t> kinds;
  for (const TPowerUpEntry& entry : entries) {
    SCOPED_TRACE(entry.Kind);
    kinds.insert(entry.Kind);
    for (const TRect& r : {entry.Picture, entry.Name}) {
      EXPECT_GE(r.Left, kPowerUpBox.Left);
      // Below the heading ("道具", down to row 439).
      EXPECT_GE(r.Top, 440);
      EXPECT_LE(r.Right, kPowerUpBox.Right);
      EXPECT_LE(r.Bottom, kPowerUpBox.Bottom);
    }
    EXPECT_GE(entry.Name.Left, entry.Picture.Right);
    EXPECT_EQ(entry.Picture.Width(), 18);
    EXPECT_EQ(entry.Picture.Height(), 18);
    // A name has room for two Chinese characters at the largest size at least.
    EXPECT_GE(entry.Name.Width(), 36);
    for (const TPowerUpEntry& other : entries) {
      if (&other == &entry) continue;
      EXPECT_FALSE(Overlaps(entry.Picture, other.Picture) || Overlaps(entry.Name, other.Name) ||
                   Overlaps(entry.Picture, other.Name))
          << other.Kind;
    }
  }
  EXPECT_EQ(kinds, (std::set<int32_t>{kGoodsBomb, kGoodsPower, kGoodsSpeed, kGoodsKick,
                                      kGoodsRemote, kGoodsPass, kGoodsShield, kGoodsDisease}));
}

// The texts a frame drew, with where their ink went.
class TTextRecorder final : public ICanvasWatcher {
 public:
  void TextDrawn(std::string_view utf8, const TRect& ink, const std::optional<TRect>&) override {
    Texts.push_back({std::string(utf8), ink});
  }
  void RectangleDrawn(const TRect&, bool) override {}
  std::vector<std::pair<std::string, TRect>> Texts;
};

TTextId PowerUpNameOf(int32_t kind) {
  constexpr TTextId kNames[] = {TTextId::PowerUpBomb,   TTextId::PowerUpFire,
                                TTextId::PowerUpSpeed,  TTextId::PowerUpKick,
                                TTextId::PowerUpRemote, TTextId::PowerUpPass,
                                TTextId::PowerUpShield, TTextId::PowerUpDisease};
  return kNames[kind - kGoodsBomb];
}

// The play screen's power-up box: as the frame picture has it with the original set (also in a
// match that is not the original one, here against the computer), and with the extended set
// every power-up's picture and name in its place.
class PlayScreenPowerUpBox : public testing::TestWithParam<TPowerUpSet> {};

TEST_P(PlayScreenPowerUpBox, ListsThePowerUpsOfTheMatchsSet) {
  THeadlessOptions options{test::BuiltDataDir()};
  options.Settings.Rules.PowerUps = GetParam();
  THeadlessGame game(options);
  game.Start();
  game.Form().PlayerChoice[1].ItemIndex = 2;
  TTextRecorder recorder;
  game.Form().DXDraw.Canvas().Watch(&recorder);
  game.StartMatch("Ann", "Bob", game.Form().ComboBox1.Items.front());
  game.RunFrame();
  recorder.Texts.clear();
  game.RunFrame();
  game.Form().DXDraw.Canvas().Watch(nullptr);
  const TSurface& screen = game.Form().DXDraw.Surface();
  TSurface frame(800, 600);
  game.Form().FindImage("Frame").DrawPattern(frame, 0, 0, 0);
  int32_t differing = 0;
  for (int32_t y = kPowerUpBox.Top; y < kPowerUpBox.Bottom; ++y)
    for (int32_t x = kPowerUpBox.Left; x < kPowerUpBox.Right; ++x)
      differing += screen.Pixel(x, y) != frame.Pixel(x, y);
  if (GetParam() == TPowerUpSet::Original) {
    EXPECT_EQ(differing, 0);
    return;
  }
  EXPECT_GT(differing, 1000);
  // The box's heading stays as the frame picture has it.
  for (int32_t y = kPowerUpBox.Top; y < 440; ++y)
    for (int32_t x = kPowerUpBox.Left; x < kPowerUpBox.Right; ++x)
      ASSERT_EQ(screen.Pixel(x, y), frame.Pixel(x, y)) << x << "," << y;
  const TPictureCollectionItem& legend = game.Form().FindImage("legend");
  for (const TPowerUpEntry& entry : PowerUpEntries()) {
    SCOPED_TRACE(entry.Kind);
    const int32_t pattern = entry.Kind - kGoodsBomb;
    TSurface picture(legend.Width(), legend.Height());
    legend.DrawPattern(picture, 0, 0, pattern);
    int32_t shown = 0;
    for (int32_t y = 0; y < legend.Height(); ++y)
      for (int32_t x = 0; x < legend.Width(); ++x)
        if (legend.PatternPixelSolid(pattern, x, y)) {
          ++shown;
          EXPECT_EQ(screen.Pixel(entry.Picture.Left + x, entry.Picture.Top + y),
                    picture.Pixel(x, y));
        }
    EXPECT_GT(shown, 18 * 18 / 2);
    const std::string name(Text(PowerUpNameOf(entry.Kind)));
    const auto drawn = std::find_if(recorder.Texts.begin(), recorder.Texts.end(),
                                    [&](const auto& text) { return text.first == name; });
    ASSERT_NE(drawn, recorder.Texts.end()) << name;
    EXPECT_TRUE(Overlaps(drawn->second, entry.Name) && drawn->second.Left >= entry.Name.Left &&
                drawn->second.Right <= entry.Name.Right && drawn->second.Top >= entry.Name.Top &&
                drawn->second.Bottom <= entry.Name.Bottom)
        << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, PlayScreenPowerUpBox,
                         testing::Values(TPowerUpSet::Original, TPowerUpSet::Extended),
                         [](const testing::TestParamInfo<TPowerUpSet>& set) {
                           return set.param == TPowerUpSet::Original ? "Original" : "Extended";
                         });

TEST(Overlays, LieInsideTheScreenAndThePanelsAreCentred) {
  const TRect screen{0, 0, 800, 600};
  const auto inside = [&](const TRect& r) {
    return r.Left >= screen.Left && r.Top >= screen.Top && r.Right <= screen.Right &&
           r.Bottom <= screen.Bottom;
  };
  const auto within = [](const TRect& r, const TRect& outer) {
    return r.Left >= outer.Left && r.Top >= outer.Top && r.Right <= outer.Right &&
           r.Bottom <= outer.Bottom;
  };
  for (const TRect& centred : {TPausePanel::kBox, kResultPanel}) {
    EXPECT_TRUE(inside(centred));
    EXPECT_EQ(centred.Left + centred.Right, 800);
    EXPECT_EQ(centred.Top + centred.Bottom, 600);
  }
  for (const TRect& button : TPausePanel::kButtons) EXPECT_TRUE(within(button, TPausePanel::kBox));
  for (const TRect& button : {kRematchButton, kTitleButton})
    EXPECT_TRUE(within(button, kResultPanel));
  EXPECT_TRUE(inside(kNoticeArea));
  // The notice keeps off the play screen's field (which ends at 561) and its exit button (660).
  EXPECT_GE(kNoticeArea.Top, 561);
  EXPECT_LE(kNoticeArea.Right, 652);
}

}  // namespace
}  // namespace bb
