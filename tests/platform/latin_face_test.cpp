// The Latin face beside the Chinese one: Latin letters come from it, every character it lacks
// from the Chinese face on the same baseline, each line keeps the Chinese face's height, and
// with it off every text is drawn exactly as before.
#include <gtest/gtest.h>

#include <string>

#include "platform/font_face.h"
#include "platform/text_canvas.h"

namespace bb {
namespace {

class LatinFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<TFontFace> latin = FindLatinFace();
    ASSERT_TRUE(latin) << "the Latin font is missing (install fonts-dejavu-core)";
    chinese_ = CreateFontRenderer(FindChineseFace());
    mixed_ = CreateFontRenderer(FindChineseFace(), latin);
    latinOnly_ = CreateFontRenderer(*latin);
    ASSERT_TRUE(mixed_->HasLatinFace());
    EXPECT_FALSE(chinese_->HasLatinFace());
  }
  std::unique_ptr<TFontRenderer> chinese_, mixed_, latinOnly_;
};

TEST_F(LatinFaceTest, OffEveryTextIsTheChineseFacesOwn) {
  for (const char* text : {"HP:10", "砰砰屋 BangBang", "P1按键: 上(R)"}) {
    const TTextBitmap& before = chinese_->Render(12, text);
    const TTextBitmap& after = mixed_->Render(12, text);
    EXPECT_EQ(after.Width, before.Width) << text;
    EXPECT_EQ(after.Height, before.Height) << text;
    EXPECT_EQ(after.OffsetY, before.OffsetY) << text;
    EXPECT_EQ(after.Coverage, before.Coverage) << text;
  }
}

TEST_F(LatinFaceTest, OnLettersComeFromTheLatinFaceAndChineseStillShows) {
  mixed_->UseLatinFace(true);
  const struct {
    const char* text;
    const char* latinPart;    // drawn with the Latin face
    const char* chinesePart;  // drawn with the Chinese face
  } cases[] = {
      {"Options", "Options", ""},
      {"砰", "", "砰"},
      {"Alice 王小明", "Alice ", "王小明"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TTextBitmap& drawn = mixed_->Render(12, c.text);
    const TTextBitmap& cell = chinese_->Render(12, "砰");
    // One line height, one baseline offset, whatever the faces: the layout stays as it was.
    EXPECT_EQ(drawn.Height, cell.Height);
    EXPECT_EQ(drawn.OffsetY, cell.OffsetY);
    const int32_t latinWidth = *c.latinPart ? latinOnly_->Render(12, c.latinPart).Width : 0;
    const int32_t chineseWidth = *c.chinesePart ? chinese_->Render(12, c.chinesePart).Width : 0;
    EXPECT_EQ(drawn.Width, latinWidth + chineseWidth);
    size_t lit = 0;
    for (const uint8_t pixel : drawn.Coverage) lit += pixel != 0;
    EXPECT_GT(lit, 0u);
  }
  // Latin letters differ from the Chinese face's own.
  EXPECT_NE(mixed_->Render(12, "Options").Coverage, chinese_->Render(12, "Options").Coverage);
  // Off again: the Chinese face's letters, from the cache of that face.
  mixed_->UseLatinFace(false);
  EXPECT_EQ(mixed_->Render(12, "Options").Coverage, chinese_->Render(12, "Options").Coverage);
}

}  // namespace
}  // namespace bb
