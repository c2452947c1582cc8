// The computer's strengths come from one table: every row is a setting's value, a player kind,
// an option's label and a choice on the title screen, in the table's order.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/player_choice.h"
#include "bot/command_source.h"
#include "bot/strength.h"
#include "settings/options_menu.h"
#include "settings/setting_names.h"

namespace bb::test {
namespace {

TEST(StrengthTable, EveryRowIsASettingAKindAnOptionAndAChoice) {
  const std::vector<std::string>& choices = PlayerChoiceLabels();
  ASSERT_EQ(choices.size(), bot::kStrengths.size() + 1) << "a person, then each strength";
  std::set<std::string_view> names;
  for (size_t i = 0; i < bot::kStrengths.size(); ++i) {
    const bot::TStrengthRow& row = bot::kStrengths[i];
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_EQ(size_t(row.Strength), i) << "rows in the order of the strengths";
    EXPECT_TRUE(names.insert(row.Name).second) << "names differ";
    // The settings file.
    TSettings settings;
    SetSetting(settings, "computer.strength", std::string(row.Name));
    EXPECT_EQ(settings.Strength, row.Strength);
    EXPECT_EQ(GetSetting(settings, "computer.strength"), row.Name);
    // The player kind the computer is made from, and the title's choice for it.
    const std::string kind = bot::ComputerKind(row.Strength);
    EXPECT_EQ(bot::StrengthOfKind(kind), row.Strength);
    EXPECT_NE(bot::MakeCommandSource(kind, 0, 1), nullptr);
    EXPECT_EQ(PlayerKindOf(int32_t(i) + 1), kind);
    EXPECT_EQ(choices[i + 1], "电脑 " + std::string(Text(row.Label)));
    EXPECT_EQ(DefaultPlayerName(int32_t(i) + 1), "电脑（" + std::string(Text(row.Label)) + "）");
    // The options screen shows the row's label.
    TOptionsMenu menu(settings);
    bool shown = false;
    for (size_t r = 0; r < menu.Rows().size(); ++r)
      shown = shown || menu.Value(r) == Text(row.Label);
    EXPECT_TRUE(shown);
  }
  EXPECT_EQ(bot::ComputerKindList(), "computer:easy, computer:normal or computer:hard");
}

}  // namespace
}  // namespace bb::test
