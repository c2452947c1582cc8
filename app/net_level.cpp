#include "app/net_level.h"

#include <sys/stat.h>

#include <cstdio>

#include "app/data_paths.h"
#include "net/net_errors.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "resources/map_file.h"

namespace bb {

namespace {

// Names tried for a received level before giving up: the host's, then beside it.
constexpr int kMaxKeptNames = 100;

// The host's name, then the name with the level's hash, then numbered ones after that.
std::string CandidateName(const net::TMatchAgreement& agreement, int attempt) {
  if (attempt == 0) return agreement.LevelName;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "-%08x", unsigned(agreement.LevelHash & 0xFFFFFFFFu));
  std::string name = agreement.LevelName + suffix;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name;
}

// Anything under the name, a dangling link included.
bool Taken(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The file holds exactly these bytes (a file that does not read holds none).
bool Holds(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  try {
    return files::ReadAll(path, kLevelFileLimits.FileBytes) == bytes;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

std::vector<uint8_t> ReadLevelBytes(const std::filesystem::path& dataDir,
                                    const std::filesystem::path& userMapDir,
                                    const std::string& level) {
  return files::ReadAll(FindLevelFile(LevelFolders(dataDir, userMapDir), level + ".map"),
                        kLevelFileLimits.FileBytes);
}

net::TLevelLookup LevelLookup(const std::filesystem::path& dataDir,
                              const std::filesystem::path& userMapDir) {
  return [=](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    // A name the level list would not show is no level of ours.
    if (!IsLevelName(name)) return std::nullopt;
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
  if (!IsLevelName(agreement.LevelName))
    throw EMapError("The host's level name \"" + agreement.LevelName +
                    "\" cannot name a level file here. Nothing was kept.");
  if (!agreement.LevelReceived) return agreement.LevelName;
  // Unpacked and read in memory before anything is written: a level that is not whole is
  // never kept.
  try {
    ReadWholeLevel(agreement.LevelBytes);
  } catch (const EMapError& error) {
    throw EMapError("The host's level \"" + agreement.LevelName +
                    "\" cannot be played: " + error.what() + ". Nothing was kept.");
  }
  if (userMapDir.empty())
    throw ENetError("no level folder to keep the host's level \"" + agreement.LevelName + "\" in");
  // A folder that cannot be made shows as the creation failing.
  std::error_code ignored;
  std::filesystem::create_directories(userMapDir, ignored);
  const std::vector<std::filesystem::path> folders = LevelFolders(dataDir, userMapDir);
  // No file is ever replaced: a name that holds these very bytes is used again, any other is
  // passed over, and the level goes under the first free name.
  for (int attempt = 0; attempt < kMaxKeptNames; ++attempt) {
    const std::string name = CandidateName(agreement, attempt);
    const std::filesystem::path found = FindLevelFile(folders, name + ".map");
    if (Taken(found)) {
      if (Holds(found, agreement.LevelBytes)) return name;
      continue;
    }
    const std::filesystem::path path = userMapDir / (name + ".map");
    if (!Taken(path) && files::CreateNew(path, agreement.LevelBytes)) return name;
  }
  throw EFCreateError("Cannot create file \"" +
                      files::FullPath(userMapDir / (agreement.LevelName + ".map")) +
                      "\". Every name for the host's level is taken");
}

}  // namespace bb
