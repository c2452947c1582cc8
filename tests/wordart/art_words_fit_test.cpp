// The words drawn into the art, in the original and in every catalogue the build made, as the
// build drew them: each word's ink (its outline included, measured by librsvg with the real
// fonts) stays inside its place, and each is the catalogue's translation of the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/font_face.h"
#include "texts/translation.h"
#include "wordart/art_document.h"
#include "wordart/word_fitting.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

const fs::path kArtDir = fs::path(BB_SOURCE_DIR) / "assets" / "art";
const fs::path kBuildDir = BB_BINARY_DIR;

// The art's SVGs with words in them.
std::vector<fs::path> WordedPictures() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(kArtDir))
    if (entry.path().extension() == ".svg" && !TArtDocument(entry.path()).Words().empty())
      found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// "" (the original words) and every catalogue the build made.
std::vector<std::string> Languages() {
  std::vector<std::string> languages = {""};
  for (const std::string& language : InstalledLanguages(kBuildDir / "locale"))
    languages.push_back(language);
  return languages;
}

class ArtWordsFitTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // librsvg finds the fonts as the game does; a missing one would measure another face.
    try {
      FindChineseFace();
    } catch (const std::exception& error) {
      FAIL() << "the Chinese font is missing, nothing can be measured: " << error.what();
    }
    ASSERT_TRUE(FindLatinFace()) << "the Latin font is missing (install fonts-dejavu-core)";
    UseLanguage(GetParam(), kBuildDir / "locale");
  }
  void TearDown() override { UseLanguage("", {}); }
};

TEST_P(ArtWordsFitTest, EveryWordIsTheCataloguesAndFitsItsPlace) {
  const std::vector<fs::path> pictures = WordedPictures();
  ASSERT_GE(pictures.size(), 4u) << "the art has lost its words";
  size_t words = 0;
  for (const fs::path& source : pictures) {
    const TArtDocument original(source);
    // The picture as the build drew it for the language; one it did not draw again shows the
    // original words.
    const fs::path drawn = kBuildDir / "art" / GetParam() / source.filename();
    const bool redrawn = !GetParam().empty() && fs::exists(drawn);
    const TArtDocument document(redrawn ? drawn : source, source);
    ASSERT_EQ(document.Words().size(), original.Words().size()) << drawn;
    for (size_t i = 0; i < original.Words().size(); ++i) {
      const TArtWord& word = original.Words()[i];
      EXPECT_EQ(document.Words()[i].Text, TranslatedWord(word.Context, word.Text))
          << "[" << GetParam() << "] " << source.filename() << " " << word.Context
          << ": the built picture is not the catalogue's";
    }
    for (const TWordInk& word : MeasureWords(document)) {
      ++words;
      const std::string name = "[" + GetParam() + "] " + source.filename().string() + " " +
                               word.Context + " \"" + word.Text + "\"";
      ASSERT_TRUE(word.Ink) << name << " draws nothing";
      EXPECT_TRUE(word.Fits()) << name << " at " << word.Size << " px: its ink (" << word.Ink->X
                               << "," << word.Ink->Y << ")-(" << word.Ink->Right() << ","
                               << word.Ink->Bottom() << ") leaves its place (" << word.Place.X
                               << "," << word.Place.Y << ")-(" << word.Place.Right() << ","
                               << word.Place.Bottom() << "): a shorter word is needed";
      EXPECT_GE(word.Size, SmallestSize(word.DesignSize)) << name;
    }
  }
  EXPECT_GE(words, 20u);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, ArtWordsFitTest, ::testing::ValuesIn(Languages()),
                         [](const auto& param) {
                           return param.param.empty() ? std::string("original") : param.param;
                         });

}  // namespace
}  // namespace bb
