// archive extract / pack: an archive to PNG files plus manifest.json, and back.
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "resources/archive_writer.h"
#include "resources/picture_collection.h"
#include "tools/alpha_key.h"
#include "tools/archive_io.h"
#include "tools/commands.h"
#include "tools/file_output.h"
#include "tools/manifest.h"
#include "tools/png_io.h"

namespace bb::tool {

namespace {

namespace fs = std::filesystem;

// A file name for an item's picture: its name with anything a file name should not hold
// replaced, made unique (ignoring letter case, for file systems that do) with the item's index.
std::string PictureFileName(const std::string& itemName, int32_t index,
                            std::set<std::string>& used) {
  // Building works byte by byte, so "a b/c" gives "a_b_c" and an empty name falls back to "item".
  std::string base;
  for (char c : itemName) {
    const auto u = uint8_t(c);
    // The cast to unsigned matters because std::isalnum is undefined for a negative char. Bytes
    // from 0x80 up are kept, so multi-byte UTF-8 letters pass through whole.
    base += (std::isalnum(u) || c == '_' || c == '-' || u >= 0x80) ? c : '_';
  }
  if (base.empty()) base = "item";
  std::string name = base + ".png";
  if (used.count(files::AsciiLower(name)) || files::AsciiLower(name) == "manifest.json")
    name = base + "-" + std::to_string(index) + ".png";
  // The lower-case form is stored because the lookup above compares lower-case forms: after
  // "Ball.png", an item "ball" at index 4 becomes "ball-4.png".
  used.insert(files::AsciiLower(name));
  return name;
}

void RunExtract(const TArgs& args, std::ostream&) {
  TPictureCollection list;
  LoadArchiveFile(list, args.Positional[0], args.Has("--raw"));
  const fs::path dir = args.Positional[1];
  // With an error_code the call reports failure without throwing, and a directory that already
  // exists is no error.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    throw EFCreateError("Cannot create file \"" + fs::absolute(dir).string() + "\". " +
                        (ec ? ec.message() : std::string("Not a directory")));
  }

  TManifest manifest;
  manifest.Name = list.RootName();
  // One set serves the whole loop, so each name is compared with those of all earlier items.
  std::set<std::string> used;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TPictureCollectionItem& item = list.Item(i);
    TManifestItem entry;
    entry.Name = item.Name();
    entry.PatternWidth = item.PatternWidth;
    entry.PatternHeight = item.PatternHeight;
    entry.SkipWidth = item.SkipWidth;
    entry.SkipHeight = item.SkipHeight;
    entry.Transparent = item.Transparent;
    entry.TransparentColor = item.TransparentColor();
    entry.SystemMemory = item.SystemMemory;
    // An item without a picture gets no file but still gets its manifest entry. RunPack then finds
    // File unset and adds the item with its properties alone, which keeps the item order.
    if (!item.Picture.Empty()) {
      entry.File = PictureFileName(item.Name(), i, used);
      WritePng(dir / *entry.File, item.Picture.Width, item.Picture.Height, item.Picture.Pixels);
    }
    manifest.Items.push_back(std::move(entry));
  }
  const std::string text = ManifestText(manifest);
  // Written after the loop, so an exception while saving a picture leaves before the manifest is
  // touched.
  WriteFileReplacing(dir / "manifest.json",
                     std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void RunPack(const TArgs& args, std::ostream&) {
  const fs::path manifestPath = args.Positional[0];
  const TManifest manifest = ReadManifest(manifestPath);
  // Picture names in the manifest are relative to the manifest's own folder, not to the current
  // directory.
  const fs::path base = manifestPath.parent_path();
  const bool checkOpaque = args.Has("--check-opaque");
  TPictureCollection list;
  list.SetRootName(manifest.Name);
  for (const TManifestItem& entry : manifest.Items) {
    TPictureCollectionItem& item = list.Add();
    item.SetName(entry.Name);
    item.PatternWidth = entry.PatternWidth;
    item.PatternHeight = entry.PatternHeight;
    item.SkipWidth = entry.SkipWidth;
    item.SkipHeight = entry.SkipHeight;
    item.Transparent = entry.Transparent;
    item.SetTransparentColor(entry.TransparentColor);
    item.SystemMemory = entry.SystemMemory;
    if (entry.File) {
      const TPngImage png = ReadPng(base / *entry.File);
      // This has to look at the PNG before KeyedPicture does, since keying replaces low alpha with
      // the key colour and the alpha is then gone. Items drawn transparent are exempt: see-through
      // pixels are their purpose.
      if (checkOpaque && !entry.Transparent) CheckOpaque(png, entry.Name, *entry.File);
      item.Picture = KeyedPicture(png, entry.TransparentColor, entry.Transparent);
    }
  }
  // The table is built once, after the last picture is in place and before either writer runs.
  list.BuildColorTable();
  WriteFileReplacing(args.Positional[1],
                     args.Has("--raw") ? WriteArchive(list) : WritePackedArchive(list));
}

// The 2 is the number of positional arguments, which is what lets RunExtract index Positional[0]
// and [1] without a check of its own.
const TRegisterCommand kExtract({"archive extract", "FILE DIR [--raw]", 2, {"--raw"}, RunExtract});
// --check-opaque: an item drawn opaque whose PNG has a see-through pixel fails the pack (the
// game's own art build asks for it).
const TRegisterCommand kPack({"archive pack",
                              "MANIFEST OUT [--raw] [--check-opaque]",
                              2,
                              {"--raw", "--check-opaque"},
                              RunPack});

}  // namespace

}  // namespace bb::tool
