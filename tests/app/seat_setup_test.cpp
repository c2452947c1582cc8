// The seats of a match as the seat setup screen chooses them: the choices of each seat, what
// the session is handed (kinds, names, the starts of the seats taken, free seats moving the
// others up), the inputs of a person on another key set or on a controller alone, the screen
// itself through real keys and clicks on a level for four, its layout inside 800 x 600, and the
// way back to the title keeping the seats and names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/data_paths.h"
#include "app/form_main.h"
#include "app/match_session.h"
#include "app/player_choice.h"
#include "app/screenshot.h"
#include "app/seat_plan.h"
#include "app/seat_setup_screen.h"
#include "bot/command_source.h"
#include "form_test_support.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/map_file.h"

namespace bb {
namespace {

using test::BuiltDataDir;
using TWho = TSeatOption::TWho;

TEST(SeatPlanTest, EverySeatOffersEveryDeviceAndTheComputerAndOnlyTheExtraOnesNobody) {
  for (size_t seat = 0; seat < kMaxPlanSeats; ++seat) {
    const std::vector<TSeatOption> options = SeatOptions(seat, 3);
    // Three key sets, four controllers, three strengths, and nobody past the first two seats.
    EXPECT_EQ(options.size(), 3u + 4u + 3u + (seat >= 2 ? 1u : 0u)) << seat;
    EXPECT_EQ(options.front(), (TSeatOption{TWho::Keys, 0}));
    EXPECT_EQ(std::count(options.begin(), options.end(), TSeatOption{TWho::Nobody, 0}),
              seat >= 2 ? 1 : 0);
  }
}

TEST(SeatPlanTest, ASeatsKindAndLabelSayWhoPlaysIt) {
  struct {
    size_t seat;
    TSeatOption option;
    const char* kind;
    const char* label;
  } const cases[] = {
      {0, {TWho::Keys, 0}, "", "人（按键一）"},
      {1, {TWho::Keys, 1}, "", "人（按键二）"},
      {0, {TWho::Keys, 1}, "keys:2", "人（按键二）"},
      {2, {TWho::Keys, 2}, "", "人（按键三）"},
      {3, {TWho::Controller, 4}, "pad:4", "人（手柄 4）"},
      {1, {TWho::Computer, int32_t(bot::TStrength::Hard)}, "computer:hard", "电脑 困难"},
      {2, {TWho::Nobody, 0}, "", "无人"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeatKind(c.seat, c.option), c.kind) << c.label;
    EXPECT_EQ(SeatOptionLabel(c.option), c.label);
  }
}

TEST(SeatPlanTest, TheSessionGetsTheSeatsTakenInOrderAndFreeSeatsMoveTheOthersUp) {
  const std::vector<TPoint> four = {{20, 40}, {580, 520}, {580, 40}, {20, 520}};
  const std::vector<TPoint> two = {four[0], four[1]};
  const TSeatOption hard{TWho::Computer, int32_t(bot::TStrength::Hard)};
  const TSeatOption easy{TWho::Computer, int32_t(bot::TStrength::Easy)};
  const TSeatOption nobody{TWho::Nobody, 0};
  struct {
    const char* what;
    std::array<TSeatOption, 4> options;
    std::vector<TPoint> starts;
    std::vector<std::string> kinds, names;
    std::vector<TPoint> more;
  } const cases[] = {
      {"the game as it always was",
       {TSeatOption{TWho::Keys, 0}, TSeatOption{TWho::Keys, 1}, nobody, nobody},
       four,
       {"", ""},
       {"A", "B"},
       {}},
      {"seats three and four on a level for two stay out",
       {TSeatOption{TWho::Keys, 0}, hard, easy, hard},
       two,
       {"", "computer:hard"},
       {"A", "B"},
       {}},
      {"all four",
       {TSeatOption{TWho::Keys, 1}, TSeatOption{TWho::Keys, 0}, easy,
        TSeatOption{TWho::Controller, 2}},
       four,
       {"keys:2", "keys:1", "computer:easy", "pad:2"},
       {"A", "B", "C", "D"},
       {four[2], four[3]}},
      {"seat three free: seat four plays third from its own start",
       {TSeatOption{TWho::Keys, 0}, TSeatOption{TWho::Keys, 1}, nobody, TSeatOption{TWho::Keys, 3}},
       four,
       {"", "", "keys:4"},
       {"A", "B", "D"},
       {four[3]}},
  };
  for (const auto& c : cases) {
    TSeatPlan plan;
    const char* names[] = {"A", "B", "C", "D"};
    for (size_t seat = 0; seat < 4; ++seat) plan.Seats[seat] = {c.options[seat], names[seat]};
    const TPlannedMatch match = PlanMatch(plan, c.starts);
    EXPECT_EQ(match.Kinds, c.kinds) << c.what;
    EXPECT_EQ(match.Names, c.names) << c.what;
    EXPECT_EQ(match.MoreStarts, c.more) << c.what;
  }
  // A name put in from outside (not typed into a box) is held to its length too.
  TSeatPlan plan;
  plan.Seats[0].Name = "一二三四五六七八九十一二三四五六七八";
  EXPECT_EQ(PlanMatch(plan, two).Names[0], "一二三四五六七八九十一二三四五六");
}

class SeatInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
    game->Start();
    random.Seed(7);
  }
  TMatchPlan Plan(std::vector<std::string> players) {
    TMatchPlan plan;
    plan.Level = "Classic";
    plan.LevelFile = FindLevelFile(LevelFolders(BuiltDataDir(), {}), "Classic.map");
    plan.Players = std::move(players);
    return plan;
  }
  const TInput& Devices(std::initializer_list<uint16_t> down, std::vector<TControllerState> pads) {
    for (int key = 0; key < 256; ++key) game->Backend().SetKey(uint16_t(key), false);
    for (const uint16_t key : down) game->Backend().SetKey(key, true);
    game->Backend().SetControllers(std::move(pads));
    game->Form().DXInput.Update();
    return game->Form().DXInput;
  }
  std::unique_ptr<THeadlessGame> game;
  TBindings bindings = DefaultBindings();
  TRandom random;
};

TEST_F(SeatInputTest, APersonPlaysTheKeySetOrTheControllerTheSeatIsGiven) {
  const uint16_t one = vk::Letter('R'), two = vk::Up;
  TControllerState up;
  up.Up = true;
  struct {
    const char* what;
    std::vector<std::string> players;
    std::initializer_list<uint16_t> down;
    std::vector<TControllerState> pads;
    bool up1, up2;
  } const cases[] = {
      {"swapped key sets: player one's key", {"keys:2", "keys:1"}, {one}, {}, false, true},
      {"swapped key sets: player two's key", {"keys:2", "keys:1"}, {two}, {}, true, false},
      // The first controller is key set two's: on key set two it moves seat one.
      {"a key set brings its controller", {"keys:2", "keys:1"}, {}, {up}, true, false},
      {"controller three alone", {"pad:3", ""}, {}, {{}, {}, up}, true, false},
      {"a controller seat reads no keys", {"pad:1", ""}, {one}, {}, false, false},
      {"a controller not attached", {"pad:4", "idle"}, {}, {up}, false, false},
      {"key set four on seat one", {"keys:4", ""}, {uint16_t(vk::Digit0 + 8)}, {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMatchSession session(game->Form().Images, bindings, 0);
    session.Begin(Plan(c.players), 5000, random, nullptr);
    ASSERT_TRUE(session.Frame(5016, 1, Devices(c.down, c.pads), nullptr));
    EXPECT_EQ(session.LastCommands()[0].Up, c.up1);
    EXPECT_EQ(session.LastCommands()[1].Up, c.up2);
  }
}

TEST_F(SeatInputTest, FourPeopleEachPlayTheirOwnKeySet) {
  const struct {
    uint16_t key;
    size_t seat;
  } cases[] = {{vk::Letter('R'), 0}, {vk::Up, 1}, {vk::Home, 2}, {uint16_t(vk::Digit0 + 8), 3}};
  for (const auto& c : cases) {
    TMatchSession session(game->Form().Images, bindings, 0);
    session.Begin(Plan({"", "", "", ""}), 5000, random, nullptr);
    ASSERT_TRUE(session.Frame(5016, 1, Devices({c.key}, {}), nullptr));
    for (size_t seat = 0; seat < 4; ++seat)
      EXPECT_EQ(session.LastCommands()[seat].Up, seat == c.seat) << c.key << " seat " << seat;
  }
  // Alone among computers, a person on seat three keeps to key set three.
  for (const uint16_t key : {vk::Home, vk::Letter('R')}) {
    TMatchSession session(game->Form().Images, bindings, 0);
    session.Begin(Plan({"idle", "idle", "", "idle"}), 5000, random, nullptr);
    ASSERT_TRUE(session.Frame(5016, 1, Devices({key}, {}), nullptr));
    EXPECT_EQ(session.LastCommands()[2].Up, key == vk::Home) << key;
  }
}

TEST_F(SeatInputTest, AKeySetOrControllerThereIsNotIsRefusedAndLeavesNoMatch) {
  for (const char* kind : {"keys:0", "keys:5", "keys:x", "pad:0", "pad:9", "pad:"}) {
    TMatchSession session(game->Form().Images, bindings, 0);
    EXPECT_THROW(session.Begin(Plan({kind, ""}), 5000, random, nullptr), bot::EBotPlayerError)
        << kind;
    EXPECT_EQ(session.Match(), nullptr) << kind;
  }
}

// The seat setup screen over the title of the real game, on the built levels (every one of them
// a level for four).
class SeatSetupFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
    game->Start();
    game->RunFrame();
  }
  TFormMain& form() { return game->Form(); }
  void Key(uint16_t key, TShiftState shift = {}) {
    game->Backend().PushKeyDown(key, shift);
    game->Backend().PushKeyUp(key, shift);
    game->RunFrame();
  }
  void Type(const std::string& text) {
    game->Backend().PushText(text);
    game->RunFrame();
  }
  const TSeatSetupScreen* Screen() {
    return dynamic_cast<const TSeatSetupScreen*>(&form().ShownScreen());
  }
  void Keep(const char* name) {
    const char* folder = std::getenv("BB_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    files::WriteReplacing(std::filesystem::path(folder) / name,
                          EncodeScreenshotPng(form().DXDraw.Surface()));
  }
  std::vector<TPoint> Starts(const std::string& level) {
    return LoadLevelFile(FindLevelFile(LevelFolders(BuiltDataDir(), {}), level + ".map")).Starts();
  }
  std::unique_ptr<THeadlessGame> game;
};

TEST_F(SeatSetupFlowTest, FourSeatsChosenByKeysPlayAndComeBackFilledInAfterTheTitle) {
  game->TypeName(1, "Ann");
  game->TypeName(2, "Bob");
  game->SelectLevel("Classic");
  game->RunFrame();
  Key(kSeatsKey);
  ASSERT_NE(Screen(), nullptr);
  ASSERT_EQ(Screen()->Seats(), 4u);
  EXPECT_EQ(Screen()->NameBox(0).Text, "Ann");
  // Seat three: one back from nobody is the hard computer, its name with it.
  Key(vk::Down);
  Key(vk::Down);
  Key(vk::Left);
  EXPECT_EQ(Screen()->NameBox(2).Text, "电脑（困难）");
  // Seat four: forward from nobody passes the key sets seats one and two play on.
  Key(vk::Down);
  Key(vk::Right);
  EXPECT_EQ(form().Seats().Seats[3].Option, (TSeatOption{TWho::Keys, 2}));
  // On to key set four, then past controllers 1 and 2, which key sets two and one bring.
  Key(vk::Right);
  EXPECT_EQ(form().Seats().Seats[3].Option, (TSeatOption{TWho::Keys, 3}));
  Key(vk::Right);
  EXPECT_EQ(form().Seats().Seats[3].Option, (TSeatOption{TWho::Controller, 3}));
  Key(vk::Left);
  Key(vk::Left);
  EXPECT_EQ(form().Seats().Seats[3].Option, (TSeatOption{TWho::Keys, 2}));
  EXPECT_EQ(Screen()->NameBox(3).Text, "玩家四");
  // Its name typed: Tab goes into the box, Enter out of it.
  Key(vk::Tab);
  Type("Dee");
  Key(vk::Return);
  Keep("seat-setup.png");
  // Seat two is the computer now: the title's choice shows it.
  Key(vk::Up);
  Key(vk::Up);
  Key(vk::Left);
  EXPECT_EQ(form().PlayerChoice[1].ItemIndex, 3);
  EXPECT_EQ(form().Edit2.Text, "Bob");
  Key(vk::Escape);
  ASSERT_EQ(Screen(), nullptr);
  EXPECT_FALSE(game->Ended());

  game->ClickStart();
  game->HandlePendingEvents();
  ASSERT_EQ(form().FGameState, kStatePlaying)
      << (game->Backend().Messages().empty() ? "" : game->Backend().Messages().back().Text);
  const std::vector<TPoint> starts = Starts("Classic");
  const TMatchPlan& plan = form().Session().Plan();
  EXPECT_EQ(plan.Players,
            (std::vector<std::string>{"", "computer:hard", "computer:hard", "keys:3"}));
  EXPECT_EQ(plan.Names, (std::vector<std::string>{"Ann", "Bob", "电脑（困难）", "Dee"}));
  EXPECT_EQ(plan.MoreStarts, (std::vector<TPoint>{starts[2], starts[3]}));

  // Back to the title: the same seats and names, and the next match has them again.
  form().BackToTitle();
  game->RunFrame();
  ASSERT_EQ(form().FGameState, kStateTitle);
  EXPECT_EQ(form().Match(), nullptr);
  EXPECT_EQ(form().Edit1.Text, "Ann");
  EXPECT_EQ(form().PlayerChoice[1].ItemIndex, 3);
  game->ClickStart();
  game->HandlePendingEvents();
  ASSERT_EQ(form().FGameState, kStatePlaying);
  EXPECT_EQ(form().Session().Plan().Names,
            (std::vector<std::string>{"Ann", "Bob", "电脑（困难）", "Dee"}));
}

TEST_F(SeatSetupFlowTest, TwoPeopleOnTheirKeysAreTheGameAsItWasAndAClickChangesASeat) {
  game->RunFrame();
  const TSurface before = form().DXDraw.Surface();
  game->ClickAt(kSeatsButton.Left + 5, kSeatsButton.Top + 5);
  game->RunFrame();
  ASSERT_NE(Screen(), nullptr);
  // Leaving at once changes nothing: the title looks as it did.
  const TRect back = SeatRowRect(Screen()->Seats());
  game->ClickAt(back.Left + 5, back.Top + 5);
  game->RunFrame();
  ASSERT_EQ(Screen(), nullptr);
  game->RunFrame();
  EXPECT_TRUE(form().DXDraw.Surface().Pixels() != nullptr);
  EXPECT_EQ(std::vector<uint16_t>(form().DXDraw.Surface().Pixels(),
                                  form().DXDraw.Surface().Pixels() + 800 * 600),
            std::vector<uint16_t>(before.Pixels(), before.Pixels() + 800 * 600));
  game->StartMatch("Ann", "Bob", "Classic");
  EXPECT_EQ(form().Session().Plan().Players, (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(form().Session().Plan().MoreStarts.empty());
  form().BackToTitle();
  // A right click on seat one's choice steps it back to the hard computer.
  game->RunFrame();
  Key(kSeatsKey);
  const TRect one = SeatChoiceRect(0);
  game->ClickAt(one.Left + 5, one.Top + 5, TMouseButton::Right);
  game->RunFrame();
  EXPECT_EQ(form().PlayerChoice[0].ItemIndex, 3);
  EXPECT_EQ(form().Edit1.Text, "Ann");
}

TEST_F(SeatSetupFlowTest, ANamelessExtraSeatIsAskedForBeforeTheMatch) {
  game->SelectLevel("Classic");
  game->RunFrame();
  Key(kSeatsKey);
  Key(vk::Down);
  Key(vk::Down);
  Key(vk::Left);  // seat three: the hard computer, named
  Key(vk::Tab);
  Key(vk::Letter('A'), TShiftState{.Ctrl = true});
  Key(vk::Back);
  Key(vk::Escape);  // out of the box
  Key(vk::Escape);  // back to the title
  EXPECT_TRUE(form().Seats().Seats[2].Name.empty());
  const size_t told = game->Backend().Messages().size();
  game->StartMatch("Ann", "Bob", "Classic");
  EXPECT_EQ(form().FGameState, kStateTitle);
  ASSERT_EQ(game->Backend().Messages().size(), told + 1);
  EXPECT_EQ(game->Backend().Messages().back().Text, "请输入《玩家三》的姓名");
}

TEST(SeatSetupLayoutTest, EverySeatsTextsAndNameBoxFitTheCentredPanelClearOfEachOther) {
  const auto fonts = TFontRenderer::CreateDefault();
  TSurface surface(800, 600);
  TTextCanvas canvas(surface, *fonts);
  const TSeatOption widest[] = {{TWho::Controller, 4},
                                {TWho::Keys, 2},
                                {TWho::Computer, int32_t(bot::TStrength::Normal)},
                                {TWho::Nobody, 0}};
  const auto overlap = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  const auto inside = [](const TRect& in, const TRect& out) {
    return in.Left >= out.Left && in.Top >= out.Top && in.Right <= out.Right &&
           in.Bottom <= out.Bottom;
  };
  const TRect& b = kSeatsPanel;
  EXPECT_EQ(b.Left, 800 - b.Right);
  EXPECT_EQ(b.Top, 600 - b.Bottom);
  for (const TSeatOption& option : widest) {
    for (const size_t seats : {size_t(2), size_t(4)}) {
      for (const bool equal : {false, true}) {
        TSeatSetupView view;
        view.Level = "一个名字很长的关卡名字很长";
        view.Seats = seats;
        view.Options.fill(option);
        view.EqualStarts = equal;
        std::vector<TLaidText> laid = LayOutSeatSetup(canvas, view);
        for (size_t seat = 0; seat < seats; ++seat)
          laid.push_back({SeatNameRect(seat), "name box " + std::to_string(seat + 1)});
        const TRect inner{b.Left + 8, b.Top + 8, b.Right - 8, b.Bottom - 4};
        for (size_t i = 0; i < laid.size(); ++i) {
          EXPECT_TRUE(inside(laid[i].Box, inner)) << laid[i].Text;
          for (size_t j = i + 1; j < laid.size(); ++j)
            EXPECT_FALSE(overlap(laid[i].Box, laid[j].Box))
                << laid[i].Text << " / " << laid[j].Text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace bb
