// Choosing the catalogue: the names a language may have, gettext's order of the locale
// variables (and the C locale's original texts), and the built catalogues shown through
// gettext, each with every text's placeholders.
#include "texts/translation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "texts/texts.h"

namespace bb {
namespace {

// The catalogues come from the build directory, so they must be built before these tests run.
const std::filesystem::path kLocaleDir = std::filesystem::path(BB_BINARY_DIR) / "locale";

// A name is accepted only as a whole: two or three small letters, then optionally "_" with two
// capitals, or "@" with a modifier in small letters. A codeset, a slash or a trailing space makes
// it invalid.
TEST(TranslationTest, OnlyCatalogueNamesAreLanguages) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"en", true},      {"zh_CN", true},   {"sr@latin", true},  {"ast", true},
      {"", false},       {"e", false},      {"engl", false},     {"EN", false},
      {"en_us", false},  {"en_", false},    {"en_USA", false},   {"en.UTF-8", false},
      {"../en", false},  {"en/..", false},  {"sr@", false},      {"C", false},
      {"en@a/b", false}, {"zh_CN ", false}, {"sr@Latin", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLanguageName(c.name), c.valid) << c.name;
}

TEST(TranslationTest, AutoFollowsGettextsOrderOverTheInstalledCatalogues) {
  const std::vector<std::string> installed = {"en", "sr@latin", "zh_CN"};
  // An entry is reduced step by step until an installed name fits: "sr_RS.UTF-8@latin" loses its
  // codeset and then its territory but keeps the modifier, giving "sr@latin". An empty result
  // stands for the original texts.
  const struct {
    std::map<std::string, std::string> env;
    const char* language;
  } cases[] = {
      {{}, ""},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
      // The C locale shows the original, whatever LANGUAGE says; C.UTF-8 lets LANGUAGE choose.
      {{{"LANG", "C"}, {"LANGUAGE", "en"}}, ""},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "en"}}, ""},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "en"},
      {{{"LANGUAGE", "en"}}, "en"},
      // LC_ALL before LC_MESSAGES before LANG; LANGUAGE before them all.
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, "en"},
      {{{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "zh_CN"},
      {{{"LANGUAGE", "zh_CN"}, {"LANG", "en_US.UTF-8"}}, "zh_CN"},
      // The first entry of LANGUAGE that is installed; "ll_CC" falls back to "ll".
      {{{"LANGUAGE", "fr:de:en_AU"}, {"LANG", "fr_FR.UTF-8"}}, "en"},
      {{{"LANGUAGE", "::en"}, {"LANG", "de_DE"}}, "en"},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr@latin"},
      // Nothing installed matches: the original texts; "zh" is not "zh_CN".
      {{{"LANG", "zh_TW.UTF-8"}}, ""},
      {{{"LANGUAGE", "zh"}, {"LANG", "fr_FR"}}, ""},
      {{{"LANGUAGE", "../../etc/passwd:en/x"}, {"LANG", "de_DE"}}, ""},
  };
  for (const auto& c : cases) {
    // The variables come from the case's map, so the environment of the test process plays no
    // part. One that is not set reads as an empty string.
    const auto getEnv = [&](const char* name) {
      const auto found = c.env.find(name);
      return found == c.env.end() ? std::string() : found->second;
    };
    std::string described;
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    EXPECT_EQ(AutoLanguage(getEnv, installed), c.language) << described;
  }
}

TEST(TranslationTest, TheBuiltCataloguesAreInstalled) {
  const std::vector<std::string> installed = InstalledLanguages(kLocaleDir);
  for (const char* language : {"en", "zh_CN"})
    EXPECT_NE(std::find(installed.begin(), installed.end(), language), installed.end()) << language;
  // A directory that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(InstalledLanguages(kLocaleDir / "missing").empty());
}

TEST(TranslationTest, ACatalogueTakesEffectAtOnceAndNoneShowsTheOriginal) {
  // The language is state that outlasts a test, and tests further down leave one selected. This
  // one must start with none, so in a shared process it has to run before them.
  ASSERT_EQ(CurrentLanguage(), "");
  EXPECT_EQ(Text(TTextId::OkButton), "确定");
  UseLanguage("en", kLocaleDir);
  EXPECT_EQ(CurrentLanguage(), "en");
  EXPECT_EQ(Text(TTextId::OkButton), "OK");
  EXPECT_EQ(Text(TTextId::Won, {"甲"}), "甲 wins!");
  UseLanguage("zh_CN", kLocaleDir);
  EXPECT_EQ(Text(TTextId::OkButton), "确定");
  // Going through English first makes the return to "" a visible change, since zh_CN and the
  // original show the same text on this button.
  UseLanguage("en", kLocaleDir);
  UseLanguage("", kLocaleDir);
  EXPECT_EQ(CurrentLanguage(), "");
  for (size_t id = 0; id < size_t(TTextId::Count); ++id)
    EXPECT_EQ(Text(TTextId(id)), OriginalText(TTextId(id)));
}

TEST(TranslationTest, ALanguageThatCannotBeShownChangesNothing) {
  // Starting from English makes a failed switch that still dropped the catalogue visible: the
  // button would read "确定" instead of "OK".
  UseLanguage("en", kLocaleDir);
  // "fr" is a well-formed name without a catalogue, while the others are refused for their form.
  // "en/../en" would even lead to an existing directory if it were used as a path.
  for (const char* language : {"fr", "../en", "en/../en", "C", "en_US.UTF-8"}) {
    EXPECT_THROW(UseLanguage(language, kLocaleDir), ETranslationError) << language;
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_EQ(Text(TTextId::OkButton), "OK");
  }
  // Here the name is fine but the directory holds no catalogue, and the previous choice must
  // survive that too.
  EXPECT_THROW(UseLanguage("zh_CN", kLocaleDir / "missing"), ETranslationError);
  EXPECT_EQ(CurrentLanguage(), "en");
}

// The numbered placeholders of a text, each as often as it appears.
std::multiset<std::string> Placeholders(std::string_view text) {
  std::multiset<std::string> found;
  // Both characters after the brace are read, so the loop ends once fewer than two are left; a
  // later brace would have even fewer.
  for (size_t at = text.find('{'); at != text.npos && at + 2 < text.size();
       at = text.find('{', at + 1))
    if (text[at + 2] == '}' && text[at + 1] >= '1' && text[at + 1] <= '9')
      found.insert(std::string(text.substr(at, 3)));
  return found;
}

TEST(TranslationTest, EveryCatalogueTranslatesEveryTextWithItsPlaceholders) {
  const std::vector<std::string> installed = InstalledLanguages(kLocaleDir);
  // With no catalogue found the loop would check nothing and the test would pass.
  ASSERT_FALSE(installed.empty());
  for (const std::string& language : installed) {
    UseLanguage(language, kLocaleDir);
    for (size_t id = 0; id < size_t(TTextId::Count); ++id) {
      const std::string_view text = Text(TTextId(id));
      SCOPED_TRACE(language + " " + std::string(TextContext(TTextId(id))));
      EXPECT_FALSE(text.empty());
      // Order does not count, so a translation may turn "{1} {2}" into "{2} {1}". Dropping or
      // doubling a placeholder makes the sets differ.
      EXPECT_EQ(Placeholders(text), Placeholders(OriginalText(TTextId(id))));
    }
  }
}

}  // namespace
}  // namespace bb
