#include "app/net_level.h"

#include <cstdio>

#include "app/data_paths.h"
#include "net/net_errors.h"
#include "platform/files.h"
#include "resources/map_file.h"

namespace bb {

std::vector<uint8_t> ReadLevelBytes(const std::filesystem::path& dataDir,
                                    const std::filesystem::path& userMapDir,
                                    const std::string& level) {
  return files::ReadAll(FindLevelFile(LevelFolders(dataDir, userMapDir), level + ".map"),
                        kLevelFileLimits.FileBytes);
}

net::TLevelLookup LevelLookup(const std::filesystem::path& dataDir,
                              const std::filesystem::path& userMapDir) {
  return [=](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    const std::filesystem::path path =
        FindLevelFile(LevelFolders(dataDir, userMapDir), name + ".map");
    if (!files::Exists(path)) return std::nullopt;
    try {
      return files::ReadAll(path, kLevelFileLimits.FileBytes);
    } catch (const Exception&) {
      return std::nullopt;
    }
  };
}

std::string KeepAgreedLevel(const net::TMatchAgreement& agreement,
                            const std::filesystem::path& dataDir,
                            const std::filesystem::path& userMapDir) {
  if (!agreement.LevelReceived) return agreement.LevelName;
  // Read as any level file is before it is kept: a level that does not load is refused here.
  TMapGrid grid{};
  TStartPositions start{};
  ParseMap(agreement.LevelBytes, grid, start);
  if (userMapDir.empty())
    throw ENetError("no level folder to keep the host's level \"" + agreement.LevelName + "\" in");
  std::string name = agreement.LevelName;
  const net::TLevelLookup lookup = LevelLookup(dataDir, userMapDir);
  if (const auto mine = lookup(name); mine && *mine != agreement.LevelBytes) {
    // Another level has that name here: the host's is kept beside it under its hash.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", unsigned(agreement.LevelHash & 0xFFFFFFFFu));
    name += suffix;
  }
  // A folder that cannot be made shows as the write failing.
  std::error_code ignored;
  std::filesystem::create_directories(userMapDir, ignored);
  files::WriteReplacing(userMapDir / (name + ".map"), agreement.LevelBytes);
  return name;
}

}  // namespace bb
