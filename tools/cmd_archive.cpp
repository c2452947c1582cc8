// archive list / find / draw: looking into an image archive as the game sees it.
#include <nlohmann/json.hpp>
#include <string>

#include "app/screenshot.h"
#include "platform/errors.h"
#include "platform/surface.h"
#include "resources/picture_collection.h"
#include "tools/archive_io.h"
#include "tools/commands.h"
#include "tools/file_output.h"
#include "tools/png_io.h"

namespace bb::tool {

namespace {

// Keys in the order they are listed here.
using json = nlohmann::ordered_json;

// Compares addresses, not names, so an item that shares its name with another still gets its own
// index. The item must be a reference into this list; a copy gives -1.
int32_t IndexOf(TPictureCollection& list, const TPictureCollectionItem& item) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (&list.Item(i) == &item) return i;
  return -1;
}

json ItemJson(int32_t index, const TPictureCollectionItem& item) {
  const TPicture& picture = item.Picture;
  // An item counts as having a picture only if there is one and its class name is set. Otherwise
  // the picture is listed as null with zero size and depth, while the pattern fields still appear.
  const bool hasPicture = !picture.Empty() && !picture.ClassName.empty();
  return json{
      {"index", index},
      {"name", item.Name()},
      {"picture", hasPicture ? json(picture.ClassName) : json(nullptr)},
      // The stored picture's size and depth; the item's own (one pattern) under names of its own.
      {"width", hasPicture ? picture.Width : 0},
      {"height", hasPicture ? picture.Height : 0},
      {"bitCount", hasPicture ? picture.BitCount : 0},
      {"itemWidth", item.Width()},
      {"itemHeight", item.Height()},
      {"patternWidth", item.PatternWidth},
      {"patternHeight", item.PatternHeight},
      {"skipWidth", item.SkipWidth},
      {"skipHeight", item.SkipHeight},
      {"transparent", item.Transparent},
      {"transparentColor", uint32_t(item.TransparentColor())},
      {"systemMemory", item.SystemMemory},
      {"patternTotal", item.PatternTotal()},
  };
}

void RunList(const TArgs& args, std::ostream& out) {
  TPictureCollection list;
  LoadArchiveFile(list, args.Positional[0], args.Has("--raw"));
  // As at the game's start-up: every item prepared (a 16-bit copy in memory), then the table.
  list.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  list.BuildColorTable();
  json items = json::array();
  for (int32_t i = 0; i < list.Count(); ++i) items.push_back(ItemJson(i, list.Item(i)));
  json table = json::array();
  // Each table entry takes four bytes. Bytes 2, 1 and 0 are listed in that order and byte 3 is
  // left out, so entry 1 comes from bytes 6, 5 and 4.
  for (size_t i = 0; i < 256; ++i)
    table.push_back(
        {list.ColorTable[4 * i + 2], list.ColorTable[4 * i + 1], list.ColorTable[4 * i]});
  // Braced pairs that start with a string become a JSON object, while the three numbers pushed for
  // each colour become an array.
  out << json{{"name", list.RootName()}, {"items", items}, {"colorTable", table}}.dump(2) << "\n";
}

void RunFind(const TArgs& args, std::ostream& out) {
  TPictureCollection list;
  LoadArchiveFile(list, args.Positional[0], args.Has("--raw"));
  // Kept as a reference because IndexOf looks for this very object in the list.
  const TPictureCollectionItem& item = list.FindImage(args.Positional[1]);
  out << json{{"index", IndexOf(list, item)}, {"name", item.Name()}}.dump(2) << "\n";
}

void RunDraw(const TArgs& args, std::ostream&) {
  // Parsed before the archive is loaded, so a malformed number fails without any file being read.
  const int32_t pattern = ParseIntArgument(args.Positional[2], "PATTERN");
  TPictureCollection list;
  LoadArchiveFile(list, args.Positional[0], args.Has("--raw"));
  TPictureCollectionItem& item = list.FindImage(args.Positional[1]);
  item.Prepare();
  // With 4 patterns, 0 to 3 pass and 4 throws, before anything is drawn or written.
  if (pattern < 0 || pattern >= item.PatternTotal())
    throw ERangeError("Pattern " + std::to_string(pattern) + " is not one of the " +
                      std::to_string(item.PatternTotal()) + " patterns of '" + item.Name() + "'");
  // The surface is the size of one pattern, not of the whole stored picture, so the pattern is
  // drawn at its origin.
  TSurface surface(item.Width(), item.Height());
  item.DrawPattern(surface, 0, 0, pattern);
  WriteFileReplacing(args.Positional[3], EncodeScreenshotPng(surface));
}

// The number is the count of positional arguments. The Run functions index Positional without
// checking its size, so it must cover the highest index they use: RunDraw reads Positional[3] and
// so needs 4.
const TRegisterCommand kList({"archive list", "FILE [--raw]", 1, {"--raw"}, RunList});
const TRegisterCommand kFind({"archive find", "FILE NAME [--raw]", 2, {"--raw"}, RunFind});
const TRegisterCommand kDraw(
    {"archive draw", "FILE NAME PATTERN OUT.png [--raw]", 4, {"--raw"}, RunDraw});

}  // namespace

}  // namespace bb::tool
