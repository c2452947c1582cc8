// The table of the texts the player sees: one text for every id, each placeholder filled in
// order, and the lookup the one way to them.
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace bb {
namespace {

TEST(TextsTest, EveryIdHasItsTextWithNumberedPlaceholders) {
  for (size_t id = 0; id < size_t(TTextId::Count); ++id) {
    const std::string_view text = Text(TTextId(id));
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(text.empty()) << "id " << id;
    // Placeholders are {1}, {2}, ... with none skipped.
    int highest = 0;
    for (size_t at = text.find('{'); at != text.npos; at = text.find('{', at + 1)) {
      // The checks below read two characters past the brace, so a text ending in "{" or "{1" has
      // to stop the test here.
      ASSERT_LT(at + 2, text.size());
      EXPECT_EQ(text[at + 2], '}');
      const int n = text[at + 1] - '0';
      // A number may repeat or go one above the highest so far: "{1} {2} {1}" passes, while "{2}
      // {1}" fails at once with n = 2 and highest = 0.
      EXPECT_TRUE(n >= 1 && n <= highest + 1);
      highest = std::max(highest, n);
    }
  }
}

TEST(TextsTest, PlaceholdersAreFilledInOrderAndArgumentsAreNotReadAgain) {
  // A placeholder without a matching argument stays in the text as it is, and braces that come
  // from an argument are plain text: "{1}" filled with "{1}{2}" gives "{1}{2}".
  struct {
    const char* text;
    std::vector<std::string> args;
    const char* filled;
  } const cases[] = {
      {"本次战绩  {1} {2} : {3} {4}", {"甲", "1", "2", "乙"}, "本次战绩  甲 1 : 2 乙"},
      {"{2} before {1}", {"a", "b"}, "b before a"},
      {"{1} and {1}", {"x"}, "x and x"},
      {"missing {2}", {"x"}, "missing {2}"},
      {"{1}", {"{1}{2}"}, "{1}{2}"},
      {"no placeholder", {}, "no placeholder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A braced argument list has its length fixed in the source, so each count needs its own call.
    // The default branch is for exactly four; a case with another count needs its own branch.
    const auto fill = [&]() -> std::string {
      switch (c.args.size()) {
        case 0:
          return FillPlaceholders(c.text, {});
        case 1:
          return FillPlaceholders(c.text, {c.args[0]});
        case 2:
          return FillPlaceholders(c.text, {c.args[0], c.args[1]});
        default:
          return FillPlaceholders(c.text, {c.args[0], c.args[1], c.args[2], c.args[3]});
      }
    };
    EXPECT_EQ(fill(), c.filled);
  }
}

TEST(TextsTest, TheGamesOwnTextsAreKeptAsTheyWere) {
  EXPECT_EQ(Text(TTextId::Caption), "砰砰屋单机测试版");
  EXPECT_EQ(Text(TTextId::InfoCaption), "提示");
  EXPECT_EQ(Text(TTextId::EnterNameOne), "请输入《玩家一》的姓名");
  EXPECT_EQ(Text(TTextId::EnterNameTwo), "请输入《玩家二》的姓名");
}

}  // namespace
}  // namespace bb
