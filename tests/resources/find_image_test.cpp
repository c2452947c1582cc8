// Finding images by name: letter case, the last of equal names, the name index through renames
// and a collection emptied in the middle of reading.
#include <gtest/gtest.h>

#include "archive_builder.h"
#include "resources/errors.h"
#include "resources/picture_collection.h"

namespace bb {
namespace {

using test::Archive;
using test::TBytes;

TEST(FindImage, LetterCaseIgnoredAndTheLastOfEqualNamesWins) {
  TPictureCollection list;
  list.LoadArchive(Archive([](TBytes& b) {
    for (const char* name : {"p", "title", "P", "Box"}) b.ItemBegin().Prop("Name").Str(name).End();
  }));
  EXPECT_EQ(&list.FindImage("p"), &list.Item(2));
  EXPECT_EQ(&list.FindImage("P"), &list.Item(2));
  EXPECT_EQ(&list.FindImage("TITLE"), &list.Item(1));
  EXPECT_EQ(list.FindImage("box").Name(), "Box");  // found, but its stored name keeps its case
}

TEST(FindImage, MissingNameNamesItself) {
  TPictureCollection list;
  try {
    list.FindImage("dead");
    FAIL() << "no error";
  } catch (const EPictureCollectionError& e) {
    EXPECT_STREQ(e.what(), "Image 'dead' not found");
    EXPECT_STREQ(e.ClassName(), "EPictureCollectionError");
  }
}

TEST(FindImage, OnlyAsciiLettersFoldAndHighBytesIndexSafely) {
  TPictureCollection list;
  list.Add().SetName("\xC3\x89t\xC3\xA9");  // "Été"
  list.Add().SetName("砰");
  EXPECT_EQ(&list.FindImage("\xC3\x89T\xC3\xA9"), &list.Item(0));
  EXPECT_THROW(list.FindImage("\xC3\xA9t\xC3\xA9"), EPictureCollectionError);
  EXPECT_EQ(&list.FindImage("砰"), &list.Item(1));
}

TEST(FindImage, IndexFollowsRenames) {
  TPictureCollection list;
  list.Add().SetName("x");
  list.Add().SetName("x");
  list.Item(1).SetName("y");
  EXPECT_EQ(&list.FindImage("x"), &list.Item(0));
  EXPECT_EQ(&list.FindImage("Y"), &list.Item(1));
  list.Item(0).SetName("gone");
  EXPECT_THROW(list.FindImage("x"), EPictureCollectionError);
  // Naming an earlier item like a later one does not make it win: the later one still does.
  list.Item(0).SetName("y");
  EXPECT_EQ(&list.FindImage("y"), &list.Item(1));
}

TEST(FindImage, ListReadTwiceKeepsOnlyTheSecondItems) {
  TBytes b;
  b.ResourceHeader().RootStart();
  b.Prop("List").CollectionBegin();
  b.ItemBegin().Prop("Name").Str("a").End().ItemBegin().Prop("Name").Str("b").End();
  b.End();
  b.Prop("List").CollectionBegin().End();  // an empty list leaves the items alone
  b.Prop("List").CollectionBegin().ItemBegin().Prop("Name").Str("c").End().End();
  b.End().End();
  TPictureCollection list;
  list.LoadArchive(b.bytes);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_THROW(list.FindImage("a"), EPictureCollectionError);
  EXPECT_EQ(&list.FindImage("c"), &list.Item(0));
}

TEST(FindImage, BucketsAsTheIndexDefinesThem) {
  EXPECT_EQ(TPictureCollection::NameBucket("P"), 16);
  EXPECT_EQ(TPictureCollection::NameBucket(""), 0);
  EXPECT_EQ(TPictureCollection::NameBucket("AB"), (32 + 'a' + 'a') % 256);
  EXPECT_EQ(TPictureCollection::NameBucket("title"), (80 + 't' + 'l') % 256);
  EXPECT_EQ(TPictureCollection::NameBucket("\xFF\xFF"), (32 + 255 + 255) % 256);
}

TEST(PictureCollection, ItemOutOfRange) {
  TPictureCollection list;
  list.Add().SetName("a");
  EXPECT_NO_THROW(list.Item(0));
  try {
    list.Item(1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(list.Item(-1), EListError);
}

}  // namespace
}  // namespace bb
