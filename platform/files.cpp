#include "platform/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/errors.h"

namespace bb::files {

namespace {

std::string OpenErrorText(const Path& path, const std::string& reason) {
  return "Cannot open file \"" + FullPath(path) + "\". " + reason;
}

std::string OpenErrorText(const Path& path, int error) {
  return OpenErrorText(path, std::strerror(error));
}

std::string NotARegularFileReason(mode_t mode) {
  const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "no regular file";
  return std::string("It is ") + kind + ", not a file to read";
}

std::string TooLarge(size_t maxBytes) {
  return "It is larger than " + std::to_string(maxBytes) +
         " bytes, more than a file of its kind holds";
}

std::string CreateErrorText(const Path& path, int error) {
  return "Cannot create file \"" + FullPath(path) + "\". " + std::strerror(error);
}

bool EndsWithIgnoreCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// Names in a stable order that does not depend on letter case: folded first, then as spelt so
// that names differing only in case still come out the same way every time.
bool LessIgnoreCase(const std::string& a, const std::string& b) {
  const std::string la = AsciiLower(a), lb = AsciiLower(b);
  return la != lb ? la < lb : a < b;
}

[[noreturn]] void CannotCreate(const Path& path, int error) {
  throw EFCreateError(CreateErrorText(path, error));
}

// The new file beside the target, removed again unless it was put in place. mkostemp creates
// it with O_EXCL, so a name that exists, a symbolic link included, is never opened.
class TPendingFile {
 public:
  explicit TPendingFile(const Path& target) : name_(target.string() + ".XXXXXX") {
    fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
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

TFileDescriptor::~TFileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int TFileDescriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

std::string FullPath(const Path& path) {
  std::error_code ec;
  const Path absolute = std::filesystem::absolute(path, ec);
  return (ec ? path : absolute).string();
}

Path ProgramDir() {
  std::error_code ec;
  const Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  const Path current = std::filesystem::current_path(ec);
  return ec ? Path(".") : current;
}

std::vector<uint8_t> ReadAll(const Path& path, size_t maxBytes) {
  // O_NONBLOCK: opening a named pipe with no writer would otherwise wait for one for ever.
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.Valid()) throw EFOpenError(OpenErrorText(path, errno));
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw EFOpenError(OpenErrorText(path, errno));
  if (S_ISDIR(info.st_mode)) throw EFOpenError(OpenErrorText(path, EISDIR));
  if (!S_ISREG(info.st_mode))
    throw EFOpenError(OpenErrorText(path, NotARegularFileReason(info.st_mode)));
  if (uint64_t(info.st_size) > maxBytes) throw EFOpenError(OpenErrorText(path, TooLarge(maxBytes)));

  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(info.st_size));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EReadError("Stream read error (\"" + FullPath(path) + "\"). " + std::strerror(errno));
    }
    // A file that grows while it is read is held to the same cap.
    if (size_t(got) > maxBytes - bytes.size())
      throw EFOpenError(OpenErrorText(path, TooLarge(maxBytes)));
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

int WriteFully(int fd, std::span<const uint8_t> bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    written += size_t(put);
  }
  return 0;
}

void WriteAll(const Path& path, const std::vector<uint8_t>& bytes) {
  TFileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.Valid()) throw EFCreateError(CreateErrorText(path, errno));
  if (const int error = WriteFully(file.Get(), bytes))
    throw EWriteError("Stream write error (\"" + FullPath(path) + "\"). " + std::strerror(error));
  if (const int error = file.Close())
    throw EWriteError("Stream write error (\"" + FullPath(path) + "\"). " + std::strerror(error));
}

void WriteReplacing(const Path& path, std::span<const uint8_t> bytes) {
  TPendingFile file(path);
  // mkostemp makes the file private; the result should look like any file the user writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(file.Fd(), 0666 & ~mask) != 0) CannotCreate(path, errno);
  if (const int error = WriteFully(file.Fd(), bytes)) CannotCreate(path, error);
  // On the disk before the name points at it: a crash leaves the old file or the new one.
  if (::fsync(file.Fd()) != 0) CannotCreate(path, errno);
  if (const int error = file.Close()) CannotCreate(path, error);
  if (std::rename(file.Name().c_str(), path.c_str()) != 0) CannotCreate(path, errno);
  file.Commit();
}

namespace {

// For a file system without hard links: the file is created in place, exclusively, and removed
// again when it cannot be written whole.
bool CreateNewInPlace(const Path& path, std::span<const uint8_t> bytes, mode_t mode) {
  TFileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file.Valid()) {
    if (errno == EEXIST) return false;
    CannotCreate(path, errno);
  }
  int error = WriteFully(file.Get(), bytes);
  if (!error && ::fsync(file.Get()) != 0) error = errno;
  if (const int closing = file.Close(); !error) error = closing;
  if (error) {
    ::unlink(path.c_str());
    CannotCreate(path, error);
  }
  return true;
}

}  // namespace

bool CreateNew(const Path& path, std::span<const uint8_t> bytes) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  TPendingFile file(path);
  if (::fchmod(file.Fd(), 0666 & ~mask) != 0) CannotCreate(path, errno);
  if (const int error = WriteFully(file.Fd(), bytes)) CannotCreate(path, error);
  if (::fsync(file.Fd()) != 0) CannotCreate(path, errno);
  if (const int error = file.Close()) CannotCreate(path, error);
  // link never replaces a name that exists; the new file beside it goes again either way.
  if (::link(file.Name().c_str(), path.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)
    return CreateNewInPlace(path, bytes, 0666 & ~mask);
  CannotCreate(path, errno);
}

void RemoveStaleReplacements(const Path& path, int64_t minAgeSeconds) {
  const std::string prefix = path.filename().string() + ".";
  const auto isNameLetter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  const Path dir = path.has_parent_path() ? path.parent_path() : Path(".");
  const time_t now = ::time(nullptr);
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(), isNameLetter))
      continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || now - info.st_mtime < minAgeSeconds)
      continue;
    ::unlink(it->path().c_str());
  }
}

bool Exists(const Path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool IsDirectory(const Path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool Delete(const Path& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> ListFiles(const Path& dir, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code statusError;
    if (!it->is_regular_file(statusError)) continue;  // folders, dangling links, devices
    std::string name = it->path().filename().string();
    if (EndsWithIgnoreCase(name, extension)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), LessIgnoreCase);
  return names;
}

Path Resolve(const Path& dir, const std::string& name) {
  const Path spelt = dir / name;
  if (Exists(spelt)) return spelt;
  // Of several entries that differ from each other only in case, take the first in listing
  // order, so the answer never depends on the order the folder returns them in.
  std::vector<std::string> matches;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (EqualsIgnoreCase(entry, name)) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return spelt;
  return dir / *std::min_element(matches.begin(), matches.end(), LessIgnoreCase);
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

}  // namespace bb::files
