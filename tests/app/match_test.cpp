// Whole matches through the real form, headless: every shipped level starts, the play screen
// draws what goes where, and a scripted match runs from the title to the result screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>

#include "app/options_screen.h"
#include "form_test_support.h"
#include "game/ground_layer.h"
#include "game/player.h"
#include "platform/color.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/map_file.h"
#include "resources/zlib_codec.h"

namespace bb {
namespace {

using test::BuiltDataDir;

constexpr uint16_t kBlack = 0;
constexpr uint16_t kRed = ToRGB565(255, 0, 0);
constexpr uint16_t kBlue = ToRGB565(0, 0, 255);
constexpr uint16_t kWhite = ToRGB565(255, 255, 255);

int CountPixels(const TSurface& surface, const TRect& area, uint16_t value) {
  int count = 0;
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) count += surface.Pixel(x, y) == value;
  return count;
}

// Pixels of `area` that equal pattern `index` of `image` drawn at the area's corner (keyed
// pixels excluded), as a share of the pattern's opaque pixels.
double PatternMatch(const TSurface& surface, TPictureCollectionItem& image, int32_t index,
                    int32_t left, int32_t top) {
  const TRect source = image.PatternRect(index);
  TSurface alone(source.Width(), source.Height());
  const uint16_t marker = ToRGB565(1, 2, 3);
  alone.Fill(marker);
  image.DrawPattern(alone, 0, 0, index);
  int opaque = 0, same = 0;
  for (int32_t y = 0; y < alone.Height(); ++y)
    for (int32_t x = 0; x < alone.Width(); ++x) {
      if (alone.Pixel(x, y) == marker) continue;
      ++opaque;
      same += surface.Pixel(left + x, top + y) == alone.Pixel(x, y);
    }
  return opaque ? double(same) / opaque : 0.0;
}

TEST(Match, EveryShippedLevelStartsFromTheTitleScreen) {
  THeadlessGame probe(THeadlessOptions{BuiltDataDir()});
  probe.Start();
  const std::vector<std::string> levels = probe.Form().ComboBox1.Items;
  ASSERT_GE(levels.size(), 6u);
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    THeadlessGame game(THeadlessOptions{BuiltDataDir()});
    game.Start();
    game.StartMatch("Ann", "Bob", level);
    ASSERT_EQ(game.Form().FGameState, kStatePlaying);
    const TPoint start1 = game.Form().Match()->GetStartPos(0),
                 start2 = game.Form().Match()->GetStartPos(1);
    EXPECT_EQ(game.Form().Match()->Player(0)->X, start1.X + 20.0);
    EXPECT_EQ(game.Form().Match()->Player(1)->X, start2.X + 20.0);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(game.RunFrame());
    EXPECT_EQ(game.Form().FGameState, kStatePlaying);
    EXPECT_TRUE(game.Backend().Messages().empty());
    // After the first frames each figure stands over its player.
    EXPECT_EQ(game.Form().Match()->Player(0)->Body->X, game.Form().Match()->Player(0)->X - 4);
  }
}

TEST(Match, TheTitleScreenShowsItsPictureAndTheControls) {
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  game.RunFrame();
  const TSurface& screen = game.Form().DXDraw.Surface();
  TPictureCollectionItem& title = game.Form().FindImage("title");
  // Outside the controls the screen is the title picture.
  EXPECT_GT(PatternMatch(screen, title, 0, 0, 0), 0.9);
  // The edit boxes are drawn over it: white inside, at the form's positions.
  EXPECT_GT(CountPixels(screen, {340, 452, 520, 466}, kWhite), 150);
}

// The kept ground (the frame picture, floor tiles, buildings and boxes drawn once and put back
// where something was drawn over them) must never change a pixel: two computers play the same
// match twice, once drawn with it and once with everything drawn every frame, and every frame
// of the screen, help texts, hit points and cursor included, is the same.
TEST(Match, TheKeptGroundDrawsEveryFrameAsDrawingItAllAgainWould) {
  std::array<std::unique_ptr<THeadlessGame>, 2> games;
  for (auto& game : games) {
    game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
    game->Start();
    game->Form().PlayerChoice[0].ItemIndex = 3;  // 困难
    game->Form().PlayerChoice[1].ItemIndex = 2;  // 普通
    game->StartMatch("甲", "乙", "Warehouse");
    ASSERT_EQ(game->Form().FGameState, kStatePlaying);
  }
  games[1]->Form().Match()->Ground.Enabled = false;
  int32_t frames = 0;
  for (; frames < 4000 && games[0]->Form().FGameState == kStatePlaying; ++frames) {
    games[0]->RunFrame();
    games[1]->RunFrame();
    ASSERT_TRUE(games[0]->Form().DXDraw.Surface() == games[1]->Form().DXDraw.Surface())
        << "frame " << frames;
  }
  const TGroundLayer& ground = games[0]->Form().Match()->Ground;
  // Boxes broke (the picture was drawn again), and most frames put back only a part of it.
  EXPECT_GT(ground.Builds(), 3);
  EXPECT_GT(ground.PartialFrames(), frames / 2);
}

TEST(Match, ThePlayScreenDrawsFrameHelpTextsAndHitPointBars) {
  THeadlessGame game(THeadlessOptions{BuiltDataDir()});
  game.Start();
  game.StartMatch("Ann", "Bob", game.Form().ComboBox1.Items[0]);
  // The cursor waits at (0, 0) until the mouse moves: put it over the field.
  game.Backend().PushMouseMove(300, 300);
  game.RunFrame();
  game.RunFrame();
  const TSurface& screen = game.Form().DXDraw.Surface();
  TPictureCollectionItem& frame = game.Form().FindImage("Frame");
  // The frame picture lies at (0, 0): its right-hand panel is untouched by sprites.
  TSurface alone(800, 600);
  frame.DrawPattern(alone, 0, 0, 0);
  int differing = 0;
  for (int32_t y = 40; y < 540; ++y)
    for (int32_t x = 640; x < 790; ++x) differing += screen.Pixel(x, y) != alone.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  // White help text in the top strip, starting at x 150, and credits in the bottom strip.
  // Nothing of the help block lies left of x 150 (a figure in the top row may reach row 23).
  EXPECT_EQ(CountPixels(screen, {0, 2, 148, 14}, kWhite),
            CountPixels(alone, {0, 2, 148, 14}, kWhite));
  EXPECT_GT(CountPixels(screen, {150, 2, 450, 14}, kWhite), 50);
  EXPECT_GT(CountPixels(screen, {150, 15, 700, 28}, kWhite), 100);
  EXPECT_GT(CountPixels(screen, {50, 577, 300, 596}, kWhite), 50);

  // Each player's hit-point block: a black frame 22 columns wide and 4 rows high, a solid red
  // bar of 2 x 10 pixels inside it, and the blue label above.
  for (TPlayerSprite* player : {game.Form().Match()->Player(0), game.Form().Match()->Player(1)}) {
    const int32_t x = int32_t(std::trunc(player->Body->X));
    const int32_t y = int32_t(std::trunc(player->Body->Y));
    for (int32_t col = x - 1; col <= x + 20; ++col) {
      EXPECT_EQ(screen.Pixel(col, y - 11), kBlack) << col;
      EXPECT_EQ(screen.Pixel(col, y - 8), kBlack) << col;
    }
    for (int32_t row = y - 10; row <= y - 9; ++row) {
      EXPECT_EQ(screen.Pixel(x - 1, row), kBlack);
      EXPECT_EQ(screen.Pixel(x + 20, row), kBlack);
      for (int32_t col = x; col < x + 20; ++col) EXPECT_EQ(screen.Pixel(col, row), kRed) << col;
    }
    EXPECT_GT(CountPixels(screen, {x, y - 22, x + 40, y - 11}, kBlue), 10);
  }
}

// A level where only player one stands in reach of its own bombs: an open field, player one in
// cell (0, 0), player two three cells to the right.
void WriteDuelLevel(const std::filesystem::path& dataDir) {
  TMapGrid grid{};
  for (auto& column : grid)
    for (auto& cell : column) cell.Ground = 1;
  const TStartPositions start{TPoint{0, 0}, TPoint{120, 0}};
  files::WriteAll(dataDir / "Map" / "Duel.map", Deflate(SerializeMap(grid, start)));
}

// A copy of the data with the duel level; Start runs a game on it into a match there.
class DuelMatch : public testing::Test {
 protected:
  void SetUp() override {
    test::CopyData(dir_.Path(), false);
    WriteDuelLevel(dir_.Path());
  }
  THeadlessGame& Start(const char* one, const char* two) {
    game_ = std::make_unique<THeadlessGame>(THeadlessOptions{dir_.Path()});
    game_->Start();
    game_->StartMatch(one, two, "Duel");
    return *game_;
  }

  test::TTempDir dir_;
  std::unique_ptr<THeadlessGame> game_;
};

TEST_F(DuelMatch, ABomberLosesToItsOwnBombsAndTheResultScreenSaysSo) {
  THeadlessGame& game = Start("Ann", "李四");
  ASSERT_EQ(game.Form().FGameState, kStatePlaying);
  TPlayerSprite& one = *game.Form().Match()->Player(0);
  TPlayerSprite& two = *game.Form().Match()->Player(1);
  // Player one holds its bomb key: a bomb on its own cell whenever it may lay one.
  game.Backend().SetKey(vk::Letter('A'), true);
  ASSERT_TRUE(game.RunUntil([&] { return one.Defeated; }, 10 * 260));
  EXPECT_EQ(one.HitPoints, 0);
  EXPECT_EQ(two.HitPoints, 10);
  const uint32_t defeatedAt = game.Backend().TickCount();
  ASSERT_TRUE(game.RunUntil([&] { return game.Form().FGameState == kStateResult; }, 500));
  const uint32_t waited = game.Backend().TickCount() - defeatedAt;
  EXPECT_GT(waited, 6000u);
  EXPECT_LT(waited, 6100u);
  EXPECT_TRUE(one.Defeated);
  EXPECT_FALSE(two.Defeated);

  game.RunFrame();
  EXPECT_TRUE(one.Stopped && two.Stopped);
  const TSurface& screen = game.Form().DXDraw.Surface();
  TPictureCollectionItem& flag = game.Form().FindImage("flag");
  EXPECT_GT(PatternMatch(screen, game.Form().FindImage("dialog"), 0, 100, 100), 0.8);
  EXPECT_GT(PatternMatch(screen, flag, 1, 120, 150), 0.99);  // player one lost
  EXPECT_GT(PatternMatch(screen, flag, 0, 120, 230), 0.99);  // player two won
  EXPECT_GT(CountPixels(screen, {120, 130, 400, 148}, kRed), 40);
  EXPECT_GT(CountPixels(screen, {120, 210, 400, 228}, kRed), 40);

  game.Backend().PushKeyDown(vk::Return);
  game.RunFrame();
  EXPECT_TRUE(game.Ended());
  EXPECT_EQ(game.ExitStatus(), 0);
}

// Space (and the button) on the result screen starts the next match on the same level with the
// same names; the tally counts the wins of the run; Enter still ends the program.
TEST_F(DuelMatch, ARematchStartsTheNextMatchAndTheTallyCountsTheWins) {
  THeadlessGame& game = Start("Ann", "李四");
  const auto playToResult = [&] {
    game.Backend().SetKey(vk::Letter('A'), true);
    EXPECT_TRUE(game.RunUntil([&] { return game.Form().FGameState == kStateResult; }, 12 * 260));
    game.Backend().SetKey(vk::Letter('A'), false);
    game.RunFrame();
  };
  playToResult();
  EXPECT_EQ(game.Form().Session().Tally(), (std::vector<int32_t>{0, 1}));
  const TSurface& screen = game.Form().DXDraw.Surface();
  // The button, and the tally in white beside it.
  EXPECT_GT(
      CountPixels(screen, {kRematchButton.Right, kRematchButton.Top, 700, kRematchButton.Bottom},
                  kWhite),
      30);

  game.Backend().PushKeyDown(vk::Space);
  game.Backend().PushKeyUp(vk::Space);
  game.RunFrame();
  ASSERT_EQ(game.Form().FGameState, kStatePlaying);
  EXPECT_EQ(game.Form().Match()->Player(0)->HitPoints, 10);
  EXPECT_EQ(game.Form().Edit1.Text, "Ann");
  playToResult();
  EXPECT_EQ(game.Form().Session().Tally(), (std::vector<int32_t>{0, 2}));

  game.ClickAt(kRematchButton.Left + 5, kRematchButton.Top + 5);
  game.RunFrame();
  ASSERT_EQ(game.Form().FGameState, kStatePlaying);
  playToResult();
  EXPECT_EQ(game.Form().Session().Tally(), (std::vector<int32_t>{0, 3}));
  game.Backend().PushKeyDown(vk::Return);
  game.RunFrame();
  EXPECT_TRUE(game.Ended());
  EXPECT_EQ(game.ExitStatus(), 0);
}

// P pauses: the match clock, the fuses and the fire stand still however long; P again goes on
// where it stopped. Losing the focus pauses too.
TEST_F(DuelMatch, APauseHoldsEveryTimerAndTheMatchGoesOnWhereItStopped) {
  THeadlessGame& game = Start("Ann", "Bob");
  TMatch& match = *game.Form().Match();
  TPlayerSprite& one = *match.Player(0);
  // A bomb under player one, its fuse burning.
  game.Backend().SetKey(vk::Letter('A'), true);
  ASSERT_TRUE(game.RunUntil([&] { return one.BombCount > 0; }, 300));
  game.Backend().SetKey(vk::Letter('A'), false);
  const auto press = [&](uint16_t key) {
    game.Backend().PushKeyDown(key);
    game.Backend().PushKeyUp(key);
    game.RunFrame();
  };
  for (const uint16_t pauseKey : {vk::Letter('P'), vk::Pause}) {
    press(pauseKey);
    ASSERT_TRUE(game.Form().Session().Paused());
    const uint32_t now = match.Now();
    const int64_t ticks = match.Ticks();
    for (int i = 0; i < 400; ++i) game.RunFrame();  // far longer than a fuse
    EXPECT_EQ(match.Now(), now);
    EXPECT_EQ(match.Ticks(), ticks);
    EXPECT_EQ(one.HitPoints, 10);
    press(pauseKey);
    EXPECT_FALSE(game.Form().Session().Paused());
    game.RunFrame();
    EXPECT_LE(match.Now() - now, 40u);  // no jump over the time paused
  }
  game.Backend().PushActive(false);
  game.RunFrame();
  EXPECT_TRUE(game.Form().Session().Paused());
  game.Backend().PushActive(true);
  press(vk::Letter('P'));
  EXPECT_FALSE(game.Form().Session().Paused());
  const uint32_t before = match.Now();
  EXPECT_TRUE(game.RunUntil([&] { return one.HitPoints < 10; }, 300)) << match.Now() - before;
}

// The options screen with real key presses: F2 opens it, Enter waits for a key, W binds it, Esc
// leaves; the binding is in force at once, kept in the settings file and read by the next run.
TEST_F(DuelMatch, ABindingMadeOnTheOptionsScreenDrivesThePlayerAndIsKept) {
  const std::filesystem::path settings = dir_.Path() / "config" / "settings.conf";
  THeadlessOptions options{dir_.Path()};
  options.SettingsFile = settings;
  {
    THeadlessGame game(options);
    game.Start();
    for (const uint16_t key : {uint16_t(kOptionsKey), vk::Return, vk::Letter('W'), vk::Escape}) {
      game.Backend().PushKeyDown(key);
      game.Backend().PushKeyUp(key);
      game.RunFrame();
    }
    EXPECT_FALSE(game.Form().OptionsMenu());
    EXPECT_FALSE(game.Ended());
    EXPECT_EQ(game.Form().Settings().Bindings.Players[0][TAction::Up],
              std::vector<uint16_t>{vk::Letter('W')});
  }
  THeadlessGame next(options);
  next.Start();
  EXPECT_EQ(next.Form().Settings().Bindings.Players[0][TAction::Up],
            std::vector<uint16_t>{vk::Letter('W')});
  next.StartMatch("Ann", "Bob", "Duel");
  TPlayerSprite& two = *next.Form().Match()->Player(1);
  // W is player one's up now; R is nobody's.
  next.Backend().SetKey(vk::Letter('W'), true);
  for (int i = 0; i < 5; ++i) next.RunFrame();
  EXPECT_EQ(next.Form().Session().LastCommands()[0].Up, true);
  next.Backend().SetKey(vk::Letter('W'), false);
  next.Backend().SetKey(vk::Letter('R'), true);
  next.RunFrame();
  EXPECT_EQ(next.Form().Session().LastCommands()[0].Up, false);
  EXPECT_EQ(two.HitPoints, 10);
}

}  // namespace
}  // namespace bb
