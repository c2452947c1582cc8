/*
 * Works out, from the program's folder, the environment and the password database, which folders
 * the game reads from and writes to. The lookups build on each other: HomeDir feeds the data,
 * configuration and picture folders, and those feed the settings file, the player's levels and the
 * screenshot folder. An empty path means "not known" and is handed on as such, so callers have to
 * test for it before use. Nothing is cached; a later call sees a changed environment.
 */
#include "app/data_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "resources/map_file.h"
#include "settings/settings_store.h"

namespace bb {

namespace {

namespace fs = std::filesystem;

// Unset and empty variables both come back as an empty string; getenv's null must not reach the
// std::string constructor.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The XDG rules ignore relative settings: they would depend on the current folder.
fs::path AbsoluteSetting(const char* name) {
  const fs::path value = Environment(name);
  return value.is_absolute() ? value : fs::path();
}

bool HoldsArchive(const fs::path& dir) {
  const fs::path data = files::Resolve(dir, kDataArchiveFolder);
  return files::Exists(files::Resolve(data, kDataArchiveName));
}

// fs::equivalent sees through links but fails when a folder does not exist, so the spelling is
// compared as a fallback. Appending "" gives both sides a trailing separator: /home/u and /home/u/
// both become /home/u/.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  return a.lexically_normal() / "" == b.lexically_normal() / "";
}

// A picture folder setting that names a usable folder other than home itself.
fs::path PicturesSetting(const fs::path& value, const fs::path& home) {
  if (!value.is_absolute()) return {};
  if (!home.empty() && SameFolder(value, home)) return {};
  return value.lexically_normal();
}

}  // namespace

fs::path FindDataDir(const fs::path& programDir) {
  if (HoldsArchive(programDir)) return programDir;
  // Normalising removes the "..": /opt/bb/bin gives /opt/bb/share/bangbang.
  const fs::path installed = (programDir / kInstalledDataDir).lexically_normal();
  if (HoldsArchive(installed)) return installed;
  return programDir;
}

fs::path HomeDir() {
  // A relative HOME counts as unset, so the password database is asked instead.
  const fs::path home = AbsoluteSetting("HOME");
  if (!home.empty()) return home;
  // getpwuid_r would need a buffer of guessed size; the plain call is fine on this one thread.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return entry->pw_dir;
  return {};
}

fs::path UserDataDir() {
  const fs::path xdg = AbsoluteSetting("XDG_DATA_HOME");
  if (!xdg.empty()) return xdg / "bangbang";
  const fs::path home = HomeDir();
  // The test for empty comes before the join: an empty home joined with ".local" would give a path
  // relative to the current folder.
  return home.empty() ? fs::path() : home / ".local" / "share" / "bangbang";
}

fs::path ConfigHome() {
  const fs::path xdg = AbsoluteSetting("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg;
  const fs::path home = HomeDir();
  return home.empty() ? fs::path() : home / ".config";
}

fs::path SettingsFile() {
  const fs::path config = ConfigHome();
  return config.empty() ? fs::path() : config / "bangbang" / kSettingsFileName;
}

fs::path UserMapDir() {
  const fs::path user = UserDataDir();
  return user.empty() ? fs::path() : user / kMapFolderName;
}

std::vector<fs::path> LevelFolders(const fs::path& dataDir, const fs::path& userMapDir) {
  std::vector<fs::path> folders{MapFolder(dataDir)};
  if (!userMapDir.empty()) folders.push_back(userMapDir);
  return folders;
}

fs::path FindLevelFile(std::span<const fs::path> folders, const std::string& fileName) {
  for (const fs::path& folder : folders) {
    const fs::path file = files::Resolve(folder, fileName);
    if (files::Exists(file)) return file;
  }
  // With no folders at all the bare file name comes back, since front() needs at least one
  // element.
  return folders.empty() ? fs::path(fileName) : folders.front() / fileName;
}

fs::path ParseUserDirsPictures(const std::string& text, const fs::path& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  fs::path result;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // The key has to be the first thing after the indentation, so a line commented out with # is
    // skipped.
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    // Only the quoted form is written by xdg-user-dirs-update and documented for people.
    if (value.size() < 2 || value.front() != '"') continue;
    std::string unquoted;
    bool closed = false;
    for (size_t i = 1; i < value.size(); ++i) {
      // A backslash takes the next character literally, so an escaped quote does not end the
      // value.
      if (value[i] == '\\' && i + 1 < value.size()) {
        unquoted += value[++i];
      } else if (value[i] == '"') {
        closed = true;
        break;
      } else {
        unquoted += value[i];
      }
    }
    if (!closed) continue;
    constexpr std::string_view kHome = "$HOME";
    // $HOME counts only as a whole first component: "$HOMEWORK/x" fails here and, having no
    // leading slash, leaves the earlier result in place.
    if (unquoted.compare(0, kHome.size(), kHome) == 0 &&
        (unquoted.size() == kHome.size() || unquoted[kHome.size()] == '/')) {
      if (home.empty()) continue;
      const std::string rest = unquoted.substr(kHome.size());
      // Joined as strings because rest starts with a slash: the path operator / would take
      // "/Pictures" as absolute and drop home.
      result = rest.empty() ? home : fs::path(home.string() + rest);
    } else if (!unquoted.empty() && unquoted.front() == '/') {
      result = unquoted;
    }
  }
  return result;
}

fs::path XdgPicturesDir() {
  const fs::path home = HomeDir();
  const std::string fromEnvironment = Environment("XDG_PICTURES_DIR");
  // A non-empty variable decides alone: if it is relative or names the home folder the answer is
  // empty, and user-dirs.dirs is not read.
  if (!fromEnvironment.empty()) return PicturesSetting(fromEnvironment, home);
  const fs::path config = ConfigHome();
  if (config.empty()) return {};
  // A few lines of settings; anything that does not read as a small file sets nothing.
  constexpr size_t kMaxUserDirsBytes = size_t(64) << 10;
  std::vector<uint8_t> bytes;
  try {
    bytes = files::ReadAll(config / "user-dirs.dirs", kMaxUserDirsBytes);
  } catch (const Exception&) {
    return {};
  }
  const std::string text(bytes.begin(), bytes.end());
  return PicturesSetting(ParseUserDirsPictures(text, home), home);
}

fs::path ScreenshotDir() {
  // An empty answer does not tell "switched off" from "not set", so in both cases ~/Pictures is
  // tried next.
  if (fs::path pictures = XdgPicturesDir(); !pictures.empty()) return pictures;
  const fs::path home = HomeDir();
  if (!home.empty() && files::IsDirectory(home / "Pictures")) return home / "Pictures";
  const fs::path user = UserDataDir();
  return user.empty() ? fs::path() : user / "screenshots";
}

}  // namespace bb
