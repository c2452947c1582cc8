#pragma once
// The settings file's text: "name = value" lines with comments that explain them. Reading never
// fails: a damaged entry keeps its default and is reported, an unknown one is kept.
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace bb {

// The whole file: every setting, documented, then the unknown entries as they were.
std::string FormatSettings(const TSettings& settings);

struct TParsedSettings {
  TSettings Settings;
  // One line for each entry that was not understood and kept its default ("line 3: ...").
  std::vector<std::string> Problems;
};

// Reads the text of a settings file. Key entries are taken in the file's order: one that would
// take a key an earlier entry has, or the game's own key, is damaged; a default key that an entry
// of the file takes is dropped from its default action. The same for controllers.
TParsedSettings ParseSettings(std::string_view text);

}  // namespace bb
