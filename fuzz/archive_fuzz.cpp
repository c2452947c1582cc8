// The image archive is what modders share most: any inflated archive either loads or fails with
// the reader's own errors, and whatever was loaded (also the items before an error) can be
// prepared, drawn, found by name and written back unchanged.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "platform/surface.h"
#include "resources/archive_reader.h"
#include "resources/archive_writer.h"
#include "resources/errors.h"
#include "resources/picture_collection.h"

using namespace bb;

namespace {

// Writing back and reading again costs time per pixel; big pictures are only drawn.
constexpr uint64_t kRoundTripPixels = 1 << 16;
// Patterns drawn per item: the first few and the last few.
constexpr int32_t kPatternsDrawn = 8;

void DrawItem(TPictureCollectionItem& item, TSurface& surface) {
  item.Prepare();
  const int32_t total = item.PatternTotal();
  fuzz::Require(total >= 0, "negative pattern count");
  for (int32_t k = 0; k < std::min(total, 2 * kPatternsDrawn); ++k) {
    const int32_t i = k < kPatternsDrawn ? k : total - 1 - (k - kPatternsDrawn);
    const TRect r = item.PatternRect(i);
    fuzz::Require(r.Left <= r.Right && r.Top <= r.Bottom, "inside-out pattern rectangle");
    // On the surface, half off each edge, and far away.
    item.DrawPattern(surface, 3, 5, i);
    item.DrawPattern(surface, -item.Width() / 2, surface.Height() - item.Height() / 2, i);
    item.DrawPattern(surface, INT32_MIN + 1, INT32_MAX - 1, i);
    item.PatternPixelSolid(i, 0, 0);
    item.PatternPixelSolid(i, item.Width() - 1, item.Height() - 1);
    item.PatternPixelSolid(i, -1, INT32_MAX);
  }
  // Indices that are no pattern draw nothing.
  item.DrawPattern(surface, 0, 0, -1);
  item.DrawPattern(surface, 0, 0, total);
  item.DrawPattern(surface, 0, 0, INT32_MAX);
}

void RequireSameItems(const TPictureCollection& a, const TPictureCollection& b) {
  fuzz::Require(a.Count() == b.Count(), "round trip changed the item count");
  fuzz::Require(a.RootName() == b.RootName(), "round trip changed the root name");
  fuzz::Require(a.ColorTable == b.ColorTable, "round trip changed the colour table");
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TPictureCollectionItem& x = a.Item(i);
    const TPictureCollectionItem& y = b.Item(i);
    fuzz::Require(x.Name() == y.Name(), "round trip changed a name");
    fuzz::Require(x.PatternWidth == y.PatternWidth && x.PatternHeight == y.PatternHeight &&
                      x.SkipWidth == y.SkipWidth && x.SkipHeight == y.SkipHeight,
                  "round trip changed a pattern size");
    fuzz::Require(x.Transparent == y.Transparent && x.SystemMemory == y.SystemMemory &&
                      x.TransparentColor() == y.TransparentColor(),
                  "round trip changed a flag or the transparent colour");
    fuzz::Require(x.Picture.Empty() == y.Picture.Empty(), "round trip lost or made a picture");
    if (x.Picture.Empty()) continue;
    fuzz::Require(x.Picture.Width == y.Picture.Width && x.Picture.Height == y.Picture.Height &&
                      x.Picture.Pixels == y.Picture.Pixels,
                  "round trip changed a picture's pixels");
  }
}

}  // namespace

int bb::fuzz::ArchiveOneInput(const uint8_t* data, size_t size) {
  TPictureCollection list;
  const bool ok = fuzz::GameErrorsOnly(
      [&] { list.LoadArchive(std::span<const uint8_t>(data, size)); },
      [&](const Exception& error) {
        fuzz::RequireClass(error, {"EInvalidImage", "EReadError", "EComponentError"});
        const std::string message = error.what();
        if (std::strcmp(error.ClassName(), "EInvalidImage") == 0)
          fuzz::Require(message == kInvalidStreamFormat, "EInvalidImage with another message");
        // (A name holding a 0 byte cuts the message short there, as any text shown would be.)
        if (std::strcmp(error.ClassName(), "EComponentError") == 0)
          fuzz::Require(message.starts_with("''"), "EComponentError with another message");
      });

  // Each name finds the last item of that name (letter case ignored), also after a failure.
  // (An item that never had a name given is in no index, so the empty name is left out.)
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string& name = list.Item(i).Name();
    if (name.empty()) continue;
    const TPictureCollectionItem& found = list.FindImage(name);
    int32_t last = -1;
    for (int32_t j = 0; j < list.Count(); ++j)
      if (files::EqualsIgnoreCase(list.Item(j).Name(), name)) last = j;
    fuzz::Require(last >= 0 && &found == &list.Item(last),
                  "FindImage did not find the last of its name");
  }

  TSurface surface(64, 48);
  uint64_t pixels = 0;
  for (int32_t i = 0; i < list.Count(); ++i) {
    DrawItem(list.Item(i), surface);
    pixels += list.Item(i).Picture.Pixels.size();
  }
  if (!ok) return 0;

  list.BuildColorTable();
  if (pixels > kRoundTripPixels) return 0;
  TPictureCollection again;
  fuzz::GameErrorsOnly([&] { again.LoadArchive(WriteArchive(list)); },
                       [&](const Exception& error) {
                         fuzz::Fault(std::string("an archive we wrote does not load: ") +
                                     error.ClassName() + ": " + error.what());
                       });
  RequireSameItems(list, again);
  return 0;
}

BB_FUZZ_TARGET(fuzz::ArchiveOneInput)
