// The players' names held to their length by whole characters.
#include "settings/player_names.h"

#include <gtest/gtest.h>

#include <string>

namespace bb {
namespace {

TEST(PlayerNamesTest, ANameIsCutToItsLengthByWholeCharacters) {
  struct {
    std::string name;
    size_t length;
    std::string clipped;
  } const cases[] = {
      {"", 0, ""},
      {"Ann", 3, "Ann"},
      {"电脑（普通）", 6, "电脑（普通）"},
      {std::string(16, 'x'), 16, std::string(16, 'x')},
      {std::string(17, 'x'), 17, std::string(16, 'x')},
      {"一二三四五六七八九十一二三四五六七", 17, "一二三四五六七八九十一二三四五六"},
      // A bad byte counts as a character of its own and is never split from nothing.
      {std::string(15, 'a') + "\xff" + "b", 17, std::string(15, 'a') + "\xff"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameLength(c.name), c.length) << c.name;
    EXPECT_EQ(ClipName(c.name), c.clipped) << c.name;
  }
}

}  // namespace
}  // namespace bb
