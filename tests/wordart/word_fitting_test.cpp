// Fitting a word to its place: one that fits stays as the art has it (a centred one is centred
// across it), one that leaves its place is moved into it, one larger than its place is made
// smaller, never below what can be read, and a shadow and its face move and shrink as one.
// Malformed words are refused with the reason.
#include "wordart/word_fitting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "texts/translation.h"
#include "wordart/errors.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

class WordFittingTest : public ::testing::Test {
 protected:
  WordFittingTest() {
    std::string pattern = (fs::temp_directory_path() / "bb-words-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~WordFittingTest() override {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  void SetUp() override { UseLanguage("", {}); }  // every word keeps its text

  fs::path Write(const std::string& body) {
    const fs::path file = dir_ / ("picture" + std::to_string(++files_) + ".svg");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:bb=\""
                        << kArtWordsNamespace << "\" width=\"200\" height=\"100\">" << body
                        << "</svg>\n";
    return file;
  }

  fs::path dir_;
  int files_ = 0;
};

TEST_F(WordFittingTest, AWordIsMovedOrMadeSmallerToFitItsPlace) {
  const struct {
    const char* name;
    std::string word;  // a <text> of DejaVu Sans at 18 px in the place (10,10)-(110,40)
    bool moved, smaller, fits;
  } cases[] = {
      {"fits", R"(<text bb:word="W" bb:place="10 10 100 30" x="12" y="32">Hi</text>)", false, false,
       true},
      {"past the right edge",
       R"(<text bb:word="W" bb:place="10 10 100 30" x="90" y="32">Hello</text>)", true, false,
       true},
      {"above the top", R"(<text bb:word="W" bb:place="10 10 100 30" x="12" y="20">Hi</text>)",
       true, false, true},
      {"centred off the middle of its place",
       R"(<text bb:word="W" bb:place="10 10 100 30" x="40" y="32" text-anchor="middle">Hi</text>)",
       true, false, true},
      {"wider than the place",
       R"(<text bb:word="W" bb:place="10 10 100 30" x="60" y="32" text-anchor="middle">WWWWWWWW</text>)",
       false, true, true},
      {"far wider: no smaller than can be read",
       R"(<text bb:word="W" bb:place="10 10 100 30" x="60" y="32" text-anchor="middle">WWWWWWWWWWWWWWWWWWWW</text>)",
       false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The Latin face draws Latin letters as DejaVu Sans does: a word that fits stays in place.
    TArtDocument document(
        Write("<g font-family=\"DejaVu Sans\" font-size=\"18\">" + c.word + "</g>"));
    const TWordInk before = MeasureWords(document).at(0);
    ASSERT_TRUE(TranslateWords(document, true));  // the Latin face: every word is looked at
    const TWordInk after = MeasureWords(document).at(0);
    ASSERT_TRUE(before.Ink && after.Ink);
    EXPECT_EQ(after.Fits(), c.fits);
    EXPECT_EQ(after.Size < 18, c.smaller) << after.Size;
    EXPECT_GE(after.Size, SmallestSize(18));
    EXPECT_EQ(SmallestSize(18), 10);
    if (!c.smaller) {
      const bool moved = after.Ink->X != before.Ink->X || after.Ink->Y != before.Ink->Y;
      EXPECT_EQ(moved, c.moved);
    }
  }
}

TEST_F(WordFittingTest, AShadowAndItsFaceFitAsOne) {
  TArtDocument document(Write(R"(<g font-size="30" text-anchor="middle">
      <text bb:word="Logo" bb:place="20 10 120 50" x="83" y="48" fill="black">WWWWWWW</text>
      <text bb:word="Logo" bb:place="20 10 120 50" x="80" y="45" fill="yellow">WWWWWWW</text>
    </g>)"));
  ASSERT_TRUE(TranslateWords(document, true));
  const std::vector<TWordInk> words = MeasureWords(document);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_TRUE(words[0].Fits());
  EXPECT_LT(words[0].Size, 30);
  EXPECT_EQ(document.FontSize(0), document.FontSize(1));
}

TEST_F(WordFittingTest, TheOriginalWordsLeaveThePictureAsItWasRead) {
  const fs::path file =
      Write(R"(<text bb:word="W" bb:place="0 0 10 10" x="90" y="90" font-size="20">你好</text>)");
  TArtDocument document(file);
  const std::string read = document.Text();
  EXPECT_FALSE(TranslateWords(document, false));
  EXPECT_EQ(document.Text(), read);
}

TEST_F(WordFittingTest, AMalformedWordIsRefusedWithTheReason) {
  const struct {
    std::string body;
    const char* reason;
  } cases[] = {
      {R"(<text bb:place="0 0 10 10" bb:word="" font-size="9">x</text>)", "without its context"},
      {R"(<text bb:word="W" font-size="9">x</text>)", "has no place"},
      {R"(<text bb:word="W" bb:place="0 0 -1 10" font-size="9">x</text>)", "has no place"},
      {R"(<text bb:word="W" bb:place="0 0 10 10" font-size="9">x<tspan>y</tspan></text>)",
       "holds more than text"},
      {R"(<text bb:word="W" bb:place="0 0 10 10" font-size="9"></text>)", "is empty"},
      {R"(<text bb:word="W" bb:place="0 0 10 10">x</text>)", "no font size"},
      {R"(<text bb:word="W" bb:place="0 0 10 10" font-size="9">x)", "not well-formed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      TArtDocument document(Write(c.body));
      ADD_FAILURE() << "read";
    } catch (const EArtWordsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  const fs::path notSvg = dir_ / "other.svg";
  std::ofstream(notSvg) << "<html/>";
  EXPECT_THROW(TArtDocument{notSvg}, EArtWordsError);
  EXPECT_THROW(TArtDocument{dir_ / "missing.svg"}, EArtWordsError);
}

}  // namespace
}  // namespace bb
