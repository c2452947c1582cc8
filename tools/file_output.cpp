/*
 * Writes a file by filling a temporary one beside the target and renaming it over the target as
 * the last step. Until then the old file stays untouched, and a failure on the way throws and
 * removes the temporary.
 */
#include "tools/file_output.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"

namespace bb::tool {

namespace {

[[noreturn]] void CannotCreate(const std::filesystem::path& path, int error) {
  std::error_code ec;
  const auto full = std::filesystem::absolute(path, ec);
  throw EFCreateError("Cannot create file \"" + (ec ? path : full).string() + "\". " + std::strerror(error));
}

// The new file, removed again unless it was put in place.
class TPendingFile {
 public:
  explicit TPendingFile(const std::filesystem::path& target) {
    // Sharing the target's directory keeps the rename within one filesystem.
    name_ = target.string() + ".XXXXXX";
    fd_ = ::mkstemp(name_.data());
    if (fd_ < 0) CannotCreate(target, errno);
  }
  ~TPendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(name_.c_str());
  }
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  int Close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor does not close the descriptor again.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }
  void Commit() { committed_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

void WriteFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  TPendingFile file(path);
  // mkstemp makes the file private; the result should look like any file the user writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // A mask of 022 gives mode 0644.
  if (::fchmod(file.Fd(), 0666 & ~mask) != 0) CannotCreate(path, errno);
  if (const int error = files::WriteFully(file.Fd(), bytes)) CannotCreate(path, error);
  // Closed before the rename, so that an error reported only by close still stops the replacement.
  if (const int error = file.Close()) CannotCreate(path, error);
  if (std::rename(file.Name().c_str(), path.c_str()) != 0) CannotCreate(path, errno);
  file.Commit();
}

}  // namespace bb::tool
