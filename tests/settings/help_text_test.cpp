// The help line names the keys in use: today's line exactly with the defaults.
#include "settings/help_text.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace bb {
namespace {

// An unchanged DefaultBindings() gives exactly this text, so a change to a default key or to the
// wording shows up here.
TEST(HelpTextTest, TheDefaultsGiveThePlayScreensLineAsItWas) {
  EXPECT_EQ(KeyHelpLine(DefaultBindings()),
            "P1按键: 上(R) 下(F) 左(D) 右(G) 放雷(A)  P2按键: 上(↑) 下(↓) 左(←) 右(→) 放雷(/)");
}

TEST(HelpTextTest, OtherBindingsNameTheirFirstKeys) {
  TBindings b = DefaultBindings();
  ASSERT_EQ(BindKey(b, 0, TAction::Up, vk::Letter('W')), TBindResult::Bound);
  // An empty list is a valid binding: the action then has no key, and the line shows 无 in its
  // place.
  ASSERT_EQ(SetKeys(b, 0, TAction::Bomb, {}), TBindResult::Bound);
  ASSERT_EQ(BindKey(b, 1, TAction::Left, vk::Letter('H')),
            TBindResult::Bound);  // an extra key to the front
  // Both keys are bound, but the line gives one name per action, the first, so KP0 shows and Space
  // does not.
  ASSERT_EQ(SetKeys(b, 1, TAction::Bomb, {vk::Numpad(0), vk::Space}), TBindResult::Bound);
  ASSERT_EQ(SetKeys(b, 1, TAction::Down, {188}), TBindResult::Bound);
  EXPECT_EQ(KeyHelpLine(b),
            "P1按键: 上(W) 下(F) 左(D) 右(G) 放雷(无)  P2按键: 上(↑) 下(,) 左(H) 右(→) 放雷(KP0)");
}

TEST(HelpTextTest, KeyLabels) {
  // A keypad digit carries KP so that it differs from the digit row, and a code without a name
  // falls back to VK and its decimal number, as 250 gives VK250.
  struct {
    uint16_t key;
    const char* label;
  } const cases[] = {
      {vk::Letter('Q'), "Q"}, {vk::Digit0 + 7, "7"},  {vk::Down, "↓"},     {vk::Slash, "/"},
      {vk::Space, "Space"},   {vk::Numpad(5), "KP5"}, {220, "\\"},         {vk::F1, "F1"},
      {250, "VK250"},         {vk::Next, "PgDn"},     {vk::Insert, "Ins"}, {vk::Delete, "Del"},
      {vk::Home, "Home"}};
  for (const auto& c : cases) EXPECT_EQ(KeyLabel(c.key), c.label) << c.key;
}

}  // namespace
}  // namespace bb
