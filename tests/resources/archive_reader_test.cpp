// Reading the image archive: properties and their defaults, every value form a property takes,
// the error table with its wrapping, and what stays after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "resources/errors.h"
#include "resources/picture_collection.h"

namespace bb {
namespace {

using test::Archive;
using test::DibPictureData;
using test::SolidDib8;
using test::TBytes;

TEST(ArchiveReader, ReadsEveryItemPropertyAndDefaultsTheMissingOnes) {
  TPictureCollection list;
  list.LoadArchive(Archive(
      [](TBytes& b) {
        b.ItemBegin();
        b.Prop("Name").Str("title");
        // The sizes arrive in one, two and four bytes, and the reader must take each of these
        // widths for an integer property. -40 is stored as the byte 0xD8 and has to be
        // sign-extended, or PatternWidth would come out as 216.
        b.Prop("PatternHeight").Int16(300);
        b.Prop("PatternWidth").Int8(-40);
        b.Prop("Picture.Data").Binary(DibPictureData(SolidDib8(3, 2, {0x123456})));
        b.Prop("SkipHeight").Int32(70000);
        b.Prop("SkipWidth").Int8(6);
        b.Prop("SystemMemory").True();
        b.Prop("Transparent").False();
        b.Prop("TransparentColor").Int32(0x00FF00);
        b.End();
        b.ItemBegin().Prop("Name").Str("bare").End();
      },
      "Images"));

  EXPECT_EQ(list.RootName(), "Images");
  ASSERT_EQ(list.Count(), 2);
  const TPictureCollectionItem& full = list.Item(0);
  EXPECT_EQ(full.Name(), "title");
  EXPECT_EQ(full.PatternHeight, 300);
  EXPECT_EQ(full.PatternWidth, -40);
  EXPECT_EQ(full.SkipHeight, 70000);
  EXPECT_EQ(full.SkipWidth, 6);
  EXPECT_TRUE(full.SystemMemory);
  EXPECT_FALSE(full.Transparent);
  EXPECT_EQ(full.TransparentColor(), 0x00FF00u);
  EXPECT_EQ(full.Picture.ClassName, "TDIB");
  EXPECT_EQ(full.Picture.Width, 3);
  EXPECT_EQ(full.Picture.Height, 2);
  EXPECT_EQ(full.Picture.Pixels, std::vector<uint32_t>(6, 0x123456));

  const TPictureCollectionItem& bare = list.Item(1);
  EXPECT_EQ(bare.PatternWidth, 0);
  EXPECT_EQ(bare.PatternHeight, 0);
  EXPECT_EQ(bare.SkipWidth, 0);
  EXPECT_EQ(bare.SkipHeight, 0);
  EXPECT_TRUE(bare.Transparent);
  EXPECT_FALSE(bare.SystemMemory);
  EXPECT_EQ(bare.TransparentColor(), 0u);
  EXPECT_TRUE(bare.Picture.Empty());
  EXPECT_TRUE(bare.Picture.ClassName.empty());
}

// Property names, colour names and Boolean identifiers are matched without regard to case. The
// three length-prefixed string forms come out of Name() as UTF-8: the wide string's length counts
// 16-bit units, so its three characters are stored as six bytes and read back as nine.
TEST(ArchiveReader, IdentifiersStringFormsAndNamesInAnyLetterCase) {
  TPictureCollection list;
  list.LoadArchive(Archive([](TBytes& b) {
    b.ItemBegin().Prop("name").LongStr("long").Prop("TransparentColor").Ident("clFuchsia").End();
    b.ItemBegin().Prop("NAME").WideStr(u"砰砰屋").Prop("transparentcolor").Ident("CLBTNFACE");
    b.Prop("Transparent").Ident("FALSE").Prop("SystemMemory").Ident("true").End();
    // An integer may stand before an item's list start; the reader steps over the 5 and the item
    // still becomes the third one, at index 2.
    b.Int8(5)
        .ItemBegin()
        .Prop("Name")
        .Utf8Str("炸弹")
        .Prop("TransparentColor")
        .Ident("clNone")
        .End();
    b.ItemBegin().Prop("TransparentColor").Int8(-1).End();
  }));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Item(0).Name(), "long");
  EXPECT_EQ(list.Item(0).TransparentColor(), 0xFF00FFu);
  EXPECT_EQ(list.Item(1).Name(), "砰砰屋");
  EXPECT_EQ(list.Item(1).TransparentColor(), 0xFF00000Fu);
  EXPECT_FALSE(list.Item(1).Transparent);
  EXPECT_TRUE(list.Item(1).SystemMemory);
  EXPECT_EQ(list.Item(2).Name(), "炸弹");
  EXPECT_EQ(list.Item(2).TransparentColor(), 0x1FFFFFFFu);
  EXPECT_EQ(list.Item(3).TransparentColor(), 0xFFFFFFFFu);
}

TEST(ArchiveReader, ColourTableFlagsByteAndTrailingBytes) {
  // Just ColorTable's own length is compared below, so surplus bytes in the value are allowed.
  // They have to be skipped, or the "List" property behind them would be parsed from table bytes.
  // Multiplying by 7 gives 256 different bytes before repeating, so a table read a few bytes off
  // would not compare equal.
  std::vector<uint8_t> table(1100, 0);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7);
  TBytes b;
  // 0xF2 sits where the class name's length would normally be. Its high four bits mark it as a
  // flags byte and bit 1 announces the integer that follows, so both must be consumed before the
  // class name is read.
  b.ResourceHeader("SHORT").Chars("TPF0").U8(0xF2).Int16(3);  // flags byte with a child position
  b.Short("TPictureCollectionComponent").Short("");
  b.Prop("List.ColorTable").Binary(table);
  b.Prop("List").CollectionBegin().ItemBegin().Prop("Name").Str("a").End().End();
  b.End().End();
  b.Chars("bytes after the archive");
  TPictureCollection list;
  list.LoadArchive(b.bytes);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(std::equal(list.ColorTable.begin(), list.ColorTable.end(), table.begin()));
}

TEST(ArchiveReader, PicturesOfOtherClasses) {
  // A bitmap file: "BM", then its header pointing at the rows after a 2-entry table.
  TBytes dib = test::InfoHeader(1, 1, 8, 0, 2);
  // Two palette entries in blue, green, red order, then one row whose four bytes are index 1 and
  // three of padding. Index 1 selects 4, 5, 6, which is the pixel 0x060504.
  dib.U8(1).U8(2).U8(3).U8(77).U8(4).U8(5).U8(6).U8(0).U32(1);
  TBytes bmp;
  bmp.Chars("BM").U32(uint32_t(14 + dib.bytes.size())).U32(0).U32(14 + 40 + 8).Raw(dib.bytes);
  TBytes bitmapData;
  bitmapData.Short("TBitmap").U32(uint32_t(bmp.bytes.size())).Raw(bmp.bytes);
  TBytes emptyBitmap;
  emptyBitmap.Short("TBitmap").U32(0);
  TBytes icon;
  icon.Short("TIcon").Chars("icon bytes we do not read");
  TBytes unknown;
  unknown.Short("TPNGObject").U32(12345);
  TBytes emptyDib;
  emptyDib.Short("TDIB");

  TPictureCollection list;
  list.LoadArchive(Archive([&](TBytes& b) {
    for (const auto* data : {&bitmapData, &emptyBitmap, &icon, &unknown, &emptyDib})
      b.ItemBegin().Prop("Picture.Data").Binary(data->bytes).End();
  }));
  ASSERT_EQ(list.Count(), 5);
  const TPicture& bitmap = list.Item(0).Picture;
  EXPECT_EQ(bitmap.ClassName, "TBitmap");
  EXPECT_EQ(bitmap.Pixels, std::vector<uint32_t>{0x060504});
  ASSERT_EQ(bitmap.Palette.size(), 2u);
  EXPECT_EQ(bitmap.Palette[0], (std::array<uint8_t, 4>{1, 2, 3, 0}));  // reserved byte cleared
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(list.Item(i).Picture.Empty()) << i;
  EXPECT_TRUE(list.Item(2).Picture.ClassName.empty());
  EXPECT_TRUE(list.Item(3).Picture.ClassName.empty());
}

struct TErrorCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  std::string Class;
  std::string Message;
};

// The good item in front puts the failure in the second one, so the reader has already been
// through a complete item. The callback writes just the properties, since the closing End comes
// from here; it is a plain function pointer, so a lambda passed in cannot capture.
std::vector<uint8_t> WithItem(void (*item)(TBytes&)) {
  return Archive([&](TBytes& b) {
    b.ItemBegin().Prop("Name").Str("first").End();
    b.ItemBegin();
    item(b);
    b.End();
  });
}

std::vector<uint8_t> WithRoot(const std::string& name, void (*props)(TBytes&)) {
  TBytes b;
  b.ResourceHeader().RootStart(name);
  props(b);
  b.End().End();
  return b.bytes;
}

// Errors are wrapped once per nesting level: the item's path goes in front of the cause, and the
// root's path to "List" in front of that. The text stops after the dot so that a case can add the
// rest, such as "Colour: Property Colour does not exist".
const std::string kInItem =
    "Error reading TPictureCollectionComponent.List: Error reading TPictureCollectionItem.";

std::vector<TErrorCase> ErrorCases() {
  const auto good = Archive([](TBytes&) {});
  std::vector<TErrorCase> cases;
  // The resource header and the component stream share a message, so the class tells them apart: a
  // wrong first byte or resource type is EInvalidImage, a wrong "TPF0" is EReadError.
  cases.push_back({"empty file", {}, "EInvalidImage", "Invalid stream format"});
  cases.push_back({"first byte", {0xFE, 10, 0, 0}, "EInvalidImage", "Invalid stream format"});
  cases.push_back({"resource type",
                   {0xFF, 11, 0, 0, 0, 0, 0, 0, 0, 0},
                   "EInvalidImage",
                   "Invalid stream format"});
  auto badSig = good;
  // Index 40: 3 bytes of marker and type, 27 name characters with their zero, 6 bytes of flags and
  // length, then the fourth character of the signature.
  badSig[3 + 28 + 6 + 3] = '1';  // "TPF0" -> "TPF1"
  cases.push_back({"signature", badSig, "EReadError", "Invalid stream format"});
  cases.push_back(
      {"ends in the resource name", {0xFF, 10, 0, 'a', 'b'}, "EReadError", "Stream read error"});
  // Cutting two bytes leaves the collection closed and the root's property list open, so the
  // reader runs out of data while looking for the next property.
  cases.push_back(
      {"ends early", {good.begin(), good.end() - 2}, "EReadError", "Stream read error"});
  cases.push_back(
      {"unknown root property",
       WithRoot("", [](TBytes& b) { b.Prop("Lists").CollectionBegin().End(); }), "EReadError",
       "Error reading TPictureCollectionComponent.Lists: Property Lists does not exist"});
  cases.push_back({"named root", WithRoot("Images", [](TBytes& b) { b.Prop("Foo").Int8(1); }),
                   "EReadError", "Error reading Images.Foo: Property Foo does not exist"});
  cases.push_back({"list of the wrong kind",
                   WithRoot("", [](TBytes& b) { b.Prop("List").Int8(1); }), "EReadError",
                   "Error reading TPictureCollectionComponent.List: Invalid property value"});
  cases.push_back(
      {"short colour table",
       WithRoot("",
                [](TBytes& b) { b.Prop("List.ColorTable").Binary(std::vector<uint8_t>(1000)); }),
       "EReadError",
       "Error reading TPictureCollectionComponent.List.ColorTable: Stream read error"});
  cases.push_back(
      {"colour table not binary",
       WithRoot("", [](TBytes& b) { b.Prop("List.ColorTable").Str("x"); }), "EReadError",
       "Error reading TPictureCollectionComponent.List.ColorTable: Invalid property value"});
  cases.push_back(
      {"unknown collection property", WithRoot("", [](TBytes& b) { b.Prop("List.Count").Int8(1); }),
       "EReadError",
       "Error reading TPictureCollectionComponent.List.Count: Property Count does not exist"});
  cases.push_back(
      {"path through the colour table",
       WithRoot("", [](TBytes& b) { b.Prop("List.ColorTable.X").Int8(1); }), "EReadError",
       "Error reading TPictureCollectionComponent.List.ColorTable.X: Invalid property path"});
  // The name is looked up before the rest of the path is judged: Count is unknown and reported as
  // such, whereas ColorTable exists and the part after it is what fails. The item and picture
  // cases below follow the same order.
  cases.push_back(
      {"path through an unknown collection property",
       WithRoot("", [](TBytes& b) { b.Prop("List.Count.X").Int8(1); }), "EReadError",
       "Error reading TPictureCollectionComponent.List.Count.X: Property Count does not exist"});
  cases.push_back({"unknown item property", WithItem([](TBytes& b) { b.Prop("Colour").Int8(1); }),
                   "EReadError", kInItem + "Colour: Property Colour does not exist"});
  cases.push_back({"path through a plain property",
                   WithItem([](TBytes& b) { b.Prop("Name.First").Str("x"); }), "EReadError",
                   kInItem + "Name.First: Invalid property path"});
  cases.push_back({"unknown picture property",
                   WithItem([](TBytes& b) { b.Prop("Picture.Bits").Binary({}); }), "EReadError",
                   kInItem + "Picture.Bits: Property Bits does not exist"});
  cases.push_back({"path through the picture data",
                   WithItem([](TBytes& b) { b.Prop("Picture.Data.X").Binary({}); }), "EReadError",
                   kInItem + "Picture.Data.X: Invalid property path"});
  cases.push_back({"path through an unknown picture property",
                   WithItem([](TBytes& b) { b.Prop("Picture.Bits.X").Binary({}); }), "EReadError",
                   kInItem + "Picture.Bits.X: Property Bits does not exist"});
  cases.push_back({"integer as string",
                   WithItem([](TBytes& b) { b.Prop("PatternWidth").Str("40"); }), "EReadError",
                   kInItem + "PatternWidth: Invalid property value"});
  // Tag 19 with the value 1 in eight bytes. The value would fit, but the tag alone decides, and
  // this width is refused.
  cases.push_back({"integer as eight-byte integer",
                   WithItem([](TBytes& b) { b.Prop("SkipWidth").U8(19).U32(1).U32(0); }),
                   "EReadError", kInItem + "SkipWidth: Invalid property value"});
  cases.push_back({"Boolean identifier",
                   WithItem([](TBytes& b) { b.Prop("Transparent").Ident("Yes"); }), "EReadError",
                   kInItem + "Transparent: Invalid property value"});
  cases.push_back({"Boolean as integer",
                   WithItem([](TBytes& b) { b.Prop("SystemMemory").Int8(1); }), "EReadError",
                   kInItem + "SystemMemory: Invalid property value"});
  cases.push_back({"unknown colour identifier",
                   WithItem([](TBytes& b) { b.Prop("TransparentColor").Ident("clPink"); }),
                   "EReadError", kInItem + "TransparentColor: Invalid property value"});
  cases.push_back({"name as identifier", WithItem([](TBytes& b) { b.Prop("Name").Ident("title"); }),
                   "EReadError", kInItem + "Name: Invalid property value"});
  cases.push_back({"picture data not binary",
                   WithItem([](TBytes& b) { b.Prop("Picture.Data").Str("x"); }), "EReadError",
                   kInItem + "Picture.Data: Invalid property value"});
  cases.push_back(
      {"bad picture", WithItem([](TBytes& b) {
         b.Prop("Picture.Data").Binary(DibPictureData(std::vector<uint8_t>{20, 0, 0, 0}));
       }),
       "EReadError", kInItem + "Picture.Data: DIB is invalid"});
  cases.push_back({"picture longer than the data", WithItem([](TBytes& b) {
                     b.Prop("Picture.Data").U8(10).U32(5000).Raw({1, 2, 3});
                   }),
                   "EReadError", kInItem + "Picture.Data: Stream read error"});
  // So large a length catches a bounds check that adds it to the position in 32 bits: at position
  // 16 the sum would wrap to 0 and seem in range.
  cases.push_back({"string longer than the data",
                   WithItem([](TBytes& b) { b.Prop("Name").U8(12).U32(0xFFFFFFF0u).Chars("abc"); }),
                   "EReadError", kInItem + "Name: Stream read error"});
  // The length counts 16-bit units, so 0x80000000 of them are 2^32 bytes, which is 0 in 32-bit
  // arithmetic and would pass as an empty string.
  cases.push_back({"wide string longer than the data",
                   WithItem([](TBytes& b) { b.Prop("Name").U8(18).U32(0x80000000u).Chars("abc"); }),
                   "EReadError", kInItem + "Name: Stream read error"});
  // The optional integer is accepted, then the reader needs the list start 1 but meets 4, the
  // length byte of "Name". The error carries the path of the list, since no item has begun.
  cases.push_back({"item without its list start",
                   Archive([](TBytes& b) { b.Int8(0).Prop("Name").Str("x").End(); }), "EReadError",
                   "Error reading TPictureCollectionComponent.List: Invalid property value"});
  cases.push_back({"root name no identifier", WithRoot("1abc", [](TBytes&) {}), "EComponentError",
                   "''1abc'' is not a valid component name"});
  // After the root's properties a zero should close the list of child objects; the 6 that starts
  // "TImage" stands there instead, so even a well-formed child is refused.
  TBytes child;
  child.ResourceHeader().RootStart().End().Short("TImage").Short("Child").End().End();
  cases.push_back({"child object", child.bytes, "EReadError", "Invalid stream format"});
  return cases;
}

TEST(ArchiveReader, EachErrorWithItsClassAndMessage) {
  for (const auto& c : ErrorCases()) {
    SCOPED_TRACE(c.Name);
    TPictureCollection list;
    try {
      list.LoadArchive(c.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName(), c.Class);
      EXPECT_EQ(e.what(), c.Message);
    }
  }
}

// Two items remain, not one: the item that failed halfway stays in the collection too, with the
// name that was read ahead of the bad property.
TEST(ArchiveReader, FailureKeepsTheItemsReadSoFar) {
  TPictureCollection list;
  EXPECT_THROW(list.LoadArchive(
                   WithItem([](TBytes& b) { b.Prop("Name").Str("second").Prop("Bad").Int8(1); })),
               EReadError);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindImage("FIRST").Name(), "first");
  EXPECT_EQ(list.FindImage("second").Name(), "second");
}

TEST(ArchiveReader, LoadingAgainEmptiesTheCollectionFirst) {
  TPictureCollection list;
  list.LoadArchive(Archive([](TBytes& b) { b.ItemBegin().Prop("Name").Str("old").End(); }));
  list.LoadArchive(Archive([](TBytes& b) { b.ItemBegin().Prop("Name").Str("new").End(); }));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_THROW(list.FindImage("old"), EPictureCollectionError);
  EXPECT_NO_THROW(list.FindImage("new"));
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

// Damaged archives, made by flipping, dropping and cutting bytes of a good one at random (with a
// fixed seed): each either loads or fails with one of the game's errors, never anything worse.
TEST(ArchiveReader, DamagedArchivesFailCleanly) {
  TBytes rle = test::InfoHeader(6, 4, 8, 1, 2);
  // Two palette colours, then the coded rows: 3,1 is a run of three pixels; 0,4 brings the four
  // literal indices 1,0,1,1; 0,2 with 1,1 moves one right and one up; 0,1 ends the picture. The
  // run and the literals make seven pixels in a row six wide, and the undamaged archive must still
  // load.
  rle.U32(0)
      .U32(0xFFFFFF)
      .U8(3)
      .U8(1)
      .U8(0)
      .U8(4)
      .U8(1)
      .U8(0)
      .U8(1)
      .U8(1)
      .U8(0)
      .U8(2)
      .U8(1)
      .U8(1)
      .U8(0)
      .U8(1);
  TBytes rgb16 = test::InfoHeader(3, -3, 16, 3);
  rgb16.U32(0xF800).U32(0x07E0).U32(0x1F);
  // A row is three 2-byte pixels, 6 bytes padded to 8, hence four words for each of the three
  // rows. The negative height means the rows are stored top down.
  for (int i = 0; i < 3 * 4; ++i) rgb16.U16(uint16_t(i * 4099));
  const std::vector<uint8_t> good = Archive([&](TBytes& b) {
    b.ItemBegin()
        .Prop("Name")
        .Str("a")
        .Prop("Picture.Data")
        .Binary(DibPictureData(SolidDib8(5, 3, {1, 2, 3})));
    b.Prop("TransparentColor").Ident("clFuchsia").End();
    b.ItemBegin()
        .Prop("Name")
        .WideStr(u"b")
        .Prop("Picture.Data")
        .Binary(DibPictureData(rle.bytes))
        .End();
    b.ItemBegin()
        .Prop("Picture.Data")
        .Binary(DibPictureData(rgb16.bytes))
        .Prop("Transparent")
        .True()
        .End();
  });
  TPictureCollection reference;
  ASSERT_NO_THROW(reference.LoadArchive(good));
  ASSERT_EQ(reference.Count(), 3);

  uint32_t seed = 20240601;
  auto next = [&](uint32_t below) {
    // The arithmetic wraps modulo 2^32, which is well defined for uint32_t. The low bits of such a
    // sequence repeat quickly, the lowest simply alternating, so the bottom eight are shifted out
    // before the remainder is taken.
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) % below;
  };
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    const uint32_t edits = 1 + next(4);
    // A cut at index 0 leaves nothing, and next(0) would divide by zero, so the edits stop at an
    // empty file.
    for (uint32_t e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = next(uint32_t(bytes.size()));
      switch (next(4)) {
        case 0:
          bytes[at] = uint8_t(next(256));
          break;
        case 1:
          bytes[at] ^= uint8_t(1u << next(8));
          break;
        case 2:
          bytes.erase(bytes.begin() + long(at));
          break;
        default:
          bytes.resize(at);
          break;
      }
    }
    TPictureCollection list;
    try {
      list.LoadArchive(bytes);
    } catch (const Exception&) {
      ++failures;
    }
    // Items survive a failed load too, so this also covers half-read archives: a picture that is
    // not empty must have exactly one pixel per position, however the load ended.
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TPicture& picture = list.Item(i).Picture;
      if (!picture.Empty()) {
        ASSERT_EQ(picture.Pixels.size(), size_t(picture.Width) * size_t(picture.Height));
      }
    }
  }
  EXPECT_GT(failures, 1000);  // most damage is noticed
}

}  // namespace
}  // namespace bb
