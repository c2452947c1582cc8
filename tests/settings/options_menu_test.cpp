// The options screen's behaviour: moving through the rows, press-to-bind with conflicts shown
// and refused, values changed at once, reset and leaving.
#include "settings/options_menu.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace bb {
namespace {

// Finds a row by what it stands for, so the tests need no fixed indexes. The player counts only
// for key and controller rows, the action only for key rows; other kinds match on the kind alone.
// Key and controller rows exist only for the two players on the page shown, so turn the page
// before asking for players three or four. A missing row fails the test but still returns 0, and
// the caller goes on with the first row.
size_t RowOf(const TOptionsMenu& menu, TMenuRowKind kind, size_t player = 0,
             TAction action = TAction::Up) {
  for (size_t i = 0; i < menu.Rows().size(); ++i) {
    const TMenuRow& r = menu.Rows()[i];
    const bool perPlayer = kind == TMenuRowKind::Key || kind == TMenuRowKind::Controller;
    if (r.Kind == kind && (!perPlayer || r.Player == player) &&
        (kind != TMenuRowKind::Key || r.Action == action))
      return i;
  }
  ADD_FAILURE() << "no such row";
  return 0;
}

TEST(OptionsMenuTest, EveryRowHasItsLabelAndShowsTheDefaults) {
  // The 23 rows: two players with five keys and one controller each make 12, the page row is the
  // 13th, and ten more run from the volumes down to reset and back.
  TOptionsMenu menu{TSettings{}};
  // Two players' keys and controllers, the row showing the other two, and the rest.
  ASSERT_EQ(menu.Rows().size(), 23u);
  EXPECT_EQ(menu.Label(0), "P1 上");
  EXPECT_EQ(menu.Value(0), "R");
  EXPECT_EQ(menu.Label(RowOf(menu, TMenuRowKind::Key, 1, TAction::Up)), "P2 上");
  // The value lists every key of the action, in binding order, where the help line names just the
  // first.
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Key, 1, TAction::Up)), "↑ K KP8");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Key, 1, TAction::Bomb)), "/");
  // Controllers count from 1, and by default player one has the second and player two the first.
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Controller, 0)), "第2个");
  EXPECT_EQ(menu.Label(RowOf(menu, TMenuRowKind::KeyPage)), "显示按键");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::KeyPage)), "P1 和 P2");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::EffectsVolume)), "100%");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::DisplayMode)), "全屏");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Strength)), "普通");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::InputDelay)), "2");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Language)), "自动");
  EXPECT_EQ(menu.Label(menu.Rows().size() - 1), "返回");
}

TEST(OptionsMenuTest, PressToBindBindsTheNextKeyAndRefusesConflictsSayingWhy) {
  TOptionsMenu menu{TSettings{}};
  // A new menu starts on row 0, so no Select is needed before this.
  menu.Move(TMenuMove::Activate);  // P1 up
  EXPECT_TRUE(menu.WaitingForKey());
  // The row shows dots in place of its keys for as long as it waits.
  EXPECT_EQ(menu.Value(0), "……");
  menu.Move(TMenuMove::Down);  // ignored while waiting
  menu.Select(3);              // the mouse moving on: ignored too
  EXPECT_EQ(menu.Selected(), 0u);
  // True means that the wait took the key. The new key replaces the action's old list, so R is
  // gone afterwards and not kept beside W.
  EXPECT_TRUE(menu.KeyPressed(vk::Letter('W')));
  EXPECT_FALSE(menu.WaitingForKey());
  EXPECT_EQ(menu.Settings().Bindings.Players[0][TAction::Up],
            std::vector<uint16_t>{vk::Letter('W')});

  // K is not the first key of P2 上, so the conflict check must look at whole lists, and F belongs
  // to player one too, so it must also look within the same player. The last two are reserved by
  // the game and get one shared message, whichever was pressed.
  struct {
    uint16_t key;
    const char* message;
  } const refused[] = {
      {vk::Letter('K'), "K 已用于 P2 上"},
      {vk::Slash, "/ 已用于 P2 放雷"},
      {vk::Letter('F'), "F 已用于 P1 下"},
      {vk::Letter('P'), "Esc、Enter、F12、P、Pause 是游戏自己的键"},
      {vk::Return, "Esc、Enter、F12、P、Pause 是游戏自己的键"},
  };
  for (const auto& c : refused) {
    menu.Move(TMenuMove::Activate);
    EXPECT_TRUE(menu.KeyPressed(c.key));
    EXPECT_EQ(menu.Message(), c.message);
    // A refused key leaves the earlier binding untouched: W from above is still there after each
    // case.
    EXPECT_EQ(menu.Settings().Bindings.Players[0][TAction::Up],
              std::vector<uint16_t>{vk::Letter('W')});
  }
  menu.Move(TMenuMove::Activate);
  // The wait swallows Esc, so the same press must not also close the screen; Done() below checks
  // that.
  EXPECT_TRUE(menu.KeyPressed(vk::Escape));  // Esc only ends the wait
  EXPECT_EQ(menu.Settings().Bindings.Players[0][TAction::Up],
            std::vector<uint16_t>{vk::Letter('W')});
  EXPECT_FALSE(menu.Done());
  // False tells the caller that the menu had no use for the key.
  EXPECT_FALSE(menu.KeyPressed(vk::Letter('Q')));  // no wait, no binding
  EXPECT_TRUE(IsValid(menu.Settings().Bindings));
}

TEST(OptionsMenuTest, TheKeyPageShowsPlayersThreeAndFourAndTheirKeysKeepTheRules) {
  TOptionsMenu menu{TSettings{}};
  const size_t page = RowOf(menu, TMenuRowKind::KeyPage);
  // This index is used again after the page turns, which works because both pages have the same
  // number of rows above it.
  menu.Select(page);
  menu.Move(TMenuMove::Right);
  // Pages count from 0: page 0 holds players one and two, page 1 players three and four.
  EXPECT_EQ(menu.KeyPage(), 1u);
  // The rows above are players three and four's now, the page row where it was.
  ASSERT_EQ(RowOf(menu, TMenuRowKind::KeyPage), page);
  EXPECT_EQ(menu.Selected(), page);
  EXPECT_EQ(menu.Value(page), "P3 和 P4");
  EXPECT_EQ(menu.Label(0), "P3 上");
  EXPECT_EQ(menu.Value(0), "Home");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Key, 2, TAction::Right)), "PgDn");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Key, 3, TAction::Up)), "8");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Key, 3, TAction::Bomb)), "Y");
  EXPECT_EQ(menu.Value(RowOf(menu, TMenuRowKind::Controller, 3)), "无");

  // Player four's bomb: a key of player one is refused, a free one bound.
  menu.Select(RowOf(menu, TMenuRowKind::Key, 3, TAction::Bomb));
  menu.Move(TMenuMove::Activate);
  // Player one's rows are not on this page, yet R is refused: conflicts are checked over all four
  // players, not just the two shown.
  EXPECT_TRUE(menu.KeyPressed(vk::Letter('R')));
  EXPECT_EQ(menu.Message(), "R 已用于 P1 上");
  menu.Move(TMenuMove::Activate);
  EXPECT_TRUE(menu.KeyPressed(vk::Home));
  EXPECT_EQ(menu.Message(), "Home 已用于 P3 上");
  menu.Move(TMenuMove::Activate);
  EXPECT_TRUE(menu.KeyPressed(vk::Letter('N')));
  EXPECT_EQ(menu.Settings().Bindings.Players[3][TAction::Bomb],
            std::vector<uint16_t>{vk::Letter('N')});
  // Player three's controller passes over player one's and two's.
  menu.Select(RowOf(menu, TMenuRowKind::Controller, 2));
  // From no controller the next would be 1, then 2, but players two and one hold those, so the
  // first free one is 3.
  menu.Move(TMenuMove::Right);
  EXPECT_EQ(menu.Settings().Bindings.Players[2].Controller, 3);
  EXPECT_TRUE(IsValid(menu.Settings().Bindings));

  // Back to players one and two: a click on the page row goes round.
  menu.Select(page);
  // With two pages, going on from the second wraps to the first.
  menu.Move(TMenuMove::Activate);
  EXPECT_EQ(menu.KeyPage(), 0u);
  EXPECT_EQ(menu.Label(0), "P1 上");
  // Reset gives every player's defaults back.
  menu.Select(RowOf(menu, TMenuRowKind::ResetBindings));
  // The changes above were made to players three and four, whose page is no longer shown, so the
  // reset must reach beyond the visible rows.
  menu.Move(TMenuMove::Activate);
  EXPECT_EQ(menu.Settings().Bindings, DefaultBindings());
}

TEST(OptionsMenuTest, ValuesChangeAtOnceWithinTheirRanges) {
  TOptionsMenu menu{TSettings{}};
  menu.Select(RowOf(menu, TMenuRowKind::EffectsVolume));
  // Left and Right stop at the ends of a volume; only Activate goes round, as the music volume
  // shows below.
  menu.Move(TMenuMove::Right);  // already full
  EXPECT_EQ(menu.Settings().EffectsVolume, 100);
  // Each press is a step of 10: 100, 90, 80, 70.
  for (int i = 0; i < 3; ++i) menu.Move(TMenuMove::Left);
  EXPECT_EQ(menu.Settings().EffectsVolume, 70);
  menu.Select(RowOf(menu, TMenuRowKind::MusicVolume));
  menu.Move(TMenuMove::Activate);  // a click goes round: past full is silent
  EXPECT_EQ(menu.Settings().MusicVolume, 0);
  menu.Select(RowOf(menu, TMenuRowKind::Mute));
  menu.Move(TMenuMove::Activate);
  EXPECT_TRUE(menu.Settings().Mute);
  menu.Select(RowOf(menu, TMenuRowKind::DisplayMode));
  menu.Move(TMenuMove::Right);
  EXPECT_FALSE(menu.Settings().FullScreen);
  menu.Select(RowOf(menu, TMenuRowKind::Scaling));
  menu.Move(TMenuMove::Left);
  EXPECT_EQ(menu.Settings().Scaling, TScaling::Smooth);
  menu.Select(RowOf(menu, TMenuRowKind::Strength));
  menu.Move(TMenuMove::Right);
  EXPECT_EQ(menu.Settings().Strength, TStrength::Hard);
  // Unlike the volumes, the strength wraps with Right as well: after Hard comes Easy.
  menu.Move(TMenuMove::Right);
  EXPECT_EQ(menu.Settings().Strength, TStrength::Easy);
  menu.Select(RowOf(menu, TMenuRowKind::InputDelay));
  // More presses than there are steps, in both directions, so that the delay has to stop at its
  // limits instead of wrapping or running past them.
  for (int i = 0; i < 5; ++i) menu.Move(TMenuMove::Right);
  EXPECT_EQ(menu.Settings().InputDelay, kMaxInputDelay);
  for (int i = 0; i < 9; ++i) menu.Move(TMenuMove::Left);
  EXPECT_EQ(menu.Settings().InputDelay, 0);
}

TEST(OptionsMenuTest, ControllersGoRoundSkippingTheOtherPlayersOne) {
  TOptionsMenu menu{TSettings{}};
  menu.Select(RowOf(menu, TMenuRowKind::Controller, 0));
  std::vector<int32_t> seen;
  // Nine steps for eight allowed values, 0 and 2 to 8: the eighth step is back at the starting 2
  // and the ninth repeats the first, 3. The 0 between 8 and 2 is no controller.
  for (int i = 0; i < kMaxController + 1; ++i) {
    menu.Move(TMenuMove::Right);
    seen.push_back(menu.Settings().Bindings.Players[0].Controller);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 0, 2, 3}));  // 1 is player two's
  menu.Move(TMenuMove::Left);
  EXPECT_EQ(menu.Settings().Bindings.Players[0].Controller, 2);
  EXPECT_TRUE(IsValid(menu.Settings().Bindings));
}

TEST(OptionsMenuTest, ResetGivesTheDefaultBindingsAndBackLeaves) {
  // Starts from settings that differ in the bindings and in a volume, to tell a reset of the
  // bindings from a reset of everything.
  TSettings changed;
  changed.Bindings.Players[0][TAction::Up] = {vk::Letter('W')};
  changed.Bindings.Players[0].Controller = kNoController;
  changed.MusicVolume = 10;
  TOptionsMenu menu{changed};
  menu.Select(RowOf(menu, TMenuRowKind::ResetBindings));
  menu.Move(TMenuMove::Activate);
  EXPECT_EQ(menu.Settings().Bindings, DefaultBindings());
  EXPECT_EQ(menu.Settings().MusicVolume, 10);  // only the bindings
  EXPECT_FALSE(menu.Done());
  // The back row comes straight after the reset row, so one step down reaches it.
  menu.Move(TMenuMove::Down);
  menu.Move(TMenuMove::Activate);
  EXPECT_TRUE(menu.Done());

  TOptionsMenu other{TSettings{}};
  other.Move(TMenuMove::Up);  // round to the last row
  EXPECT_EQ(other.Selected(), other.Rows().size() - 1);
  // Back closes the screen by itself, without a row being activated.
  other.Move(TMenuMove::Back);
  EXPECT_TRUE(other.Done());
}

TEST(OptionsMenuTest, TheLanguageGoesRoundTheChoicesByTheirOwnNames) {
  const std::vector<TLanguageChoice> choices = {{"auto", ""}, {"en", "English"}, {"zh_CN", "中文"}};
  // Right and Activate both step forward, and the list wraps at either end: zh_CN goes on to auto,
  // and Left from auto gives zh_CN.
  const struct {
    const char* setting;
    TMenuMove move;
    const char* next;
    const char* shown;
  } cases[] = {
      {"auto", TMenuMove::Right, "en", "English"},
      {"en", TMenuMove::Activate, "zh_CN", "中文"},
      {"zh_CN", TMenuMove::Right, "auto", "自动"},
      {"auto", TMenuMove::Left, "zh_CN", "中文"},
      // A catalogue the file names but the machine lacks is shown by its name and left for
      // the choice after "auto".
      {"fr", TMenuMove::Right, "en", "English"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    TSettings settings;
    settings.Language = c.setting;
    TOptionsMenu menu{settings, choices};
    const size_t row = RowOf(menu, TMenuRowKind::Language);
    EXPECT_EQ(menu.Label(row), "语言");
    if (std::string_view(c.setting) == "fr") {
      EXPECT_EQ(menu.Value(row), "fr");
    }
    menu.Select(row);
    menu.Move(c.move);
    EXPECT_EQ(menu.Settings().Language, c.next);
    EXPECT_EQ(menu.Value(row), c.shown);
  }
  // Without catalogues there is only "auto" to choose.
  TOptionsMenu alone{TSettings{}};
  alone.Select(RowOf(alone, TMenuRowKind::Language));
  // With a single choice the step wraps onto itself, so the setting stays valid.
  alone.Move(TMenuMove::Right);
  EXPECT_EQ(alone.Settings().Language, "auto");
}

}  // namespace
}  // namespace bb
