#pragma once
// The manifest of an extracted archive (manifest.json), from which `archive pack` builds one:
//   {"name": "<root object name>",
//    "items": [{"name": "title", "file": "title.png" (or null: no picture),
//               "patternWidth": 0, "patternHeight": 0, "skipWidth": 0, "skipHeight": 0,
//               "transparent": true, "transparentColor": 16711935 or "clFuchsia",
//               "systemMemory": false}, ...]}
// "file" is relative to the manifest's folder; a missing key takes the archive's default.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"

namespace bb::tool {

struct TManifestItem {
  std::string Name;
  std::optional<std::string> File;
  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  int32_t SkipWidth = 0;
  int32_t SkipHeight = 0;
  bool Transparent = true;
  TColor TransparentColor = 0;
  bool SystemMemory = false;
};

struct TManifest {
  std::string Name;
  std::vector<TManifestItem> Items;
};

// Throws EManifestError "<path>: <what is wrong>" for a manifest that is no such JSON (unknown
// keys included, so that a misspelt key does not pass silently), EFOpenError when unreadable.
TManifest ReadManifest(const std::filesystem::path& path);

// The manifest's JSON text.
std::string ManifestText(const TManifest& manifest);

}  // namespace bb::tool
