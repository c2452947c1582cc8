#pragma once
// Files and folders as the game uses them: the program's folder, whole-file reads and writes,
// existence, deletion, folder listing, and names matched ignoring letter case.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace bb::files {

using Path = std::filesystem::path;

// An open POSIX file descriptor, closed when it goes out of scope.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor();
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now so that a failing close can be reported; returns the errno of the failure, or 0.
  int Close();

 private:
  int fd_;
};

// The path made absolute: messages name files as the player would look for them.
std::string FullPath(const Path& path);

// The folder of the running program.
Path ProgramDir();

// The whole file, of at most maxBytes (each kind of file has its cap, far above any real one).
// It is opened without blocking and read only when it is a regular file (or a link to one), so
// a named pipe or a device never hangs the game or fills its memory. Throws EFOpenError
// "Cannot open file "<path>". <reason>" when it cannot be opened, is no regular file or is
// larger than maxBytes, and EReadError when reading fails.
std::vector<uint8_t> ReadAll(const Path& path, size_t maxBytes);
// Writes all of bytes to the open file fd, going on after interruptions and short writes.
// Returns 0, or the errno of the failure (EIO for a write that took nothing).
int WriteFully(int fd, std::span<const uint8_t> bytes);
// Writes the whole file, creating or truncating it. Throws EFCreateError
// "Cannot create file "<path>". <system text>".
void WriteAll(const Path& path, const std::vector<uint8_t>& bytes);
// Replaces the file in one step: the bytes go to a new file beside it, which is then renamed
// over it, so a failure never leaves a half-written or changed file. Throws EFCreateError
// "Cannot create file "<path>". <system text>" (the target is then untouched).
void WriteReplacing(const Path& path, std::span<const uint8_t> bytes);
// Creates the file with the bytes unless its name is taken (by anything: a file, a link, a
// folder), and then returns false and leaves what is there alone. The bytes are written to a new
// file beside it and linked into place, so the name never shows a half-written file. Throws
// EFCreateError "Cannot create file "<path>". <system text>" (nothing is left behind then).
bool CreateNew(const Path& path, std::span<const uint8_t> bytes);
// Removes the new files WriteReplacing left beside path when the program was killed while
// writing (path + "." + six letters or digits: regular files of ours), once they are older than
// minAgeSeconds, so that a write still in progress in another program is left alone.
void RemoveStaleReplacements(const Path& path, int64_t minAgeSeconds = 60);
bool Exists(const Path& path);
bool IsDirectory(const Path& path);
// Deletes a file; false when it could not be deleted (missing included).
bool Delete(const Path& path);

// Regular files (and links to them) directly in dir whose name ends with the extension
// (".map"), compared ignoring ASCII letter case; sorted by name ignoring letter case. A missing
// folder gives an empty list.
std::vector<std::string> ListFiles(const Path& dir, const std::string& extension);

// dir/name when it exists as spelt, else the one entry of dir equal to name ignoring ASCII
// letter case, else dir/name.
Path Resolve(const Path& dir, const std::string& name);

// ASCII-only case folding and comparison (the same under every locale).
std::string AsciiLower(std::string text);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);

}  // namespace bb::files
