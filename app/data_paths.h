#pragma once
// Where the game's files live: its own data (beside the program in a build tree, under
// ../share/bangbang in an installed copy), the player's own levels, and the folder screenshots
// go to. The lookups that depend on the user read the environment (HOME and the XDG variables);
// nothing here creates a folder.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace bb {

inline constexpr const char* kDataArchiveFolder = "Data";
inline constexpr const char* kDataArchiveName = "gameRes.Dat";
// The installed data folder, relative to the folder of the program.
inline constexpr const char* kInstalledDataDir = "../share/bangbang";

// The folder holding Data/ and Map/ for a program in programDir: programDir itself when it
// holds the image archive (a build tree or an unpacked copy), else programDir/../share/bangbang
// when that does (an installed copy, wherever its prefix was moved to), else programDir, so that
// the start-up error names the place beside the program.
std::filesystem::path FindDataDir(const std::filesystem::path& programDir);

// The user's home: $HOME, else the password database's entry; empty when neither is known.
std::filesystem::path HomeDir();

// The player's own data folder: $XDG_DATA_HOME/bangbang, or ~/.local/share/bangbang when that
// variable is unset, empty or not absolute. Empty when no home is known either.
std::filesystem::path UserDataDir();

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when that variable is unset,
// empty or not absolute. Empty when no home is known either.
std::filesystem::path ConfigHome();

// The player's settings file: ConfigHome()/bangbang/settings.conf (empty when there is no
// configuration folder).
std::filesystem::path SettingsFile();

// Where players add levels without touching the installation: UserDataDir()/Map (empty when
// there is no user data folder).
std::filesystem::path UserMapDir();

// The level folders in order of precedence: the game's own, then the player's (when given).
// A name in both is the game's own.
std::vector<std::filesystem::path> LevelFolders(const std::filesystem::path& dataDir,
                                                const std::filesystem::path& userMapDir);

// The level file fileName (found ignoring letter case) in the first folder that holds it; when
// none does, the path in the first folder, so the loader's error names the game's own folder.
std::filesystem::path FindLevelFile(std::span<const std::filesystem::path> folders,
                                    const std::string& fileName);

// The pictures folder as xdg-user-dir reports it: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset). A setting equal to the home folder
// means "none" (that is how the file switches a folder off), as does a relative one. Empty when
// there is no such setting.
std::filesystem::path XdgPicturesDir();

// The folder a screenshot goes to: XdgPicturesDir() when set, else ~/Pictures when it exists,
// else UserDataDir()/screenshots. Empty only when no home is known.
std::filesystem::path ScreenshotDir();

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file ("$HOME/…" or an absolute
// path in double quotes, shell escapes allowed), with $HOME replaced by home; empty when the
// text sets none. The last setting wins, as in the shell that reads the file.
std::filesystem::path ParseUserDirsPictures(const std::string& text,
                                            const std::filesystem::path& home);

}  // namespace bb
