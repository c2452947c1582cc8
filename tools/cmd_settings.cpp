// settings: prints the player's settings file or changes one setting in it, exactly as the game
// reads and writes it, so that settings can be scripted.
#include <iostream>

#include "platform/warnings.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "tools/commands.h"

namespace bb::tool {

namespace {

void RunSettings(const TArgs& args, std::ostream& out) {
  const auto& positional = args.Positional;
  const bool changing = positional.size() == 3;
  TSettingsStore store(positional[0]);
  // Only a change writes the file, so only a change repairs a damaged one (keeping a backup).
  const auto loaded = store.Load(changing);
  if (!loaded.Warning.empty()) Warn(std::cerr, TWarnTag::General, loaded.Warning);
  if (positional.size() == 1) {
    for (const std::string& name : SettingNames())
      out << name << " = " << GetSetting(loaded.Settings, name) << "\n";
  } else if (!changing) {
    out << GetSetting(loaded.Settings, positional[1]) << "\n";
  } else {
    TSettings settings = loaded.Settings;
    SetSetting(settings, positional[1], positional[2]);
    store.Save(settings);
  }
}

const TRegisterCommand kSettings({"settings", "FILE [NAME [VALUE]]", 1, {}, RunSettings, {}, 2});

}  // namespace

}  // namespace bb::tool
