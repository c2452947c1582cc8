#include "resources/packed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "platform/errors.h"
#include "resources/byte_stream.h"
#include "resources/zlib_codec.h"

namespace bb {

namespace {

using files::Path;

using files::FullPath;
using TFd = files::TFileDescriptor;

[[noreturn]] void CannotCreate(const Path& path, const std::string& reason) {
  throw EFCreateError("Cannot create file \"" + FullPath(path) + "\". " + reason);
}

// Errors that say "this folder is not ours to write in", as opposed to a real fault.
bool NotWritable(int error) { return error == EACCES || error == EPERM || error == EROFS; }

enum class TCreateResult { Created, FolderNotWritable };

// Creates `path` afresh for writing. A stale regular file is removed; a symbolic link or any
// other kind of entry is refused, and nothing existing is ever opened. Another program loading
// the same file may create or delete the name at the same moment: that is retried a few times.
TCreateResult CreateFresh(const Path& path, int& fdOut) {
  constexpr int kAttempts = 8;
  int error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode)) CannotCreate(path, "It is a symbolic link");
      if (!S_ISREG(info.st_mode)) CannotCreate(path, "It is not a regular file");
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        if (NotWritable(errno)) return TCreateResult::FolderNotWritable;
        CannotCreate(path, std::strerror(errno));
      }
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fdOut = fd;
      return TCreateResult::Created;
    }
    error = errno;
    if (NotWritable(error)) return TCreateResult::FolderNotWritable;
    // EEXIST: the name was taken again between the check and the creation; look once more.
    if (error != EEXIST) break;
  }
  CannotCreate(path, std::strerror(error));
}

[[noreturn]] void WriteFailed(const Path& path, int error) {
  ::unlink(path.c_str());
  throw EWriteError("Stream write error (\"" + FullPath(path) + "\"). " + std::strerror(error));
}

void WriteAllTo(TFd& file, const Path& path, const std::vector<uint8_t>& bytes) {
  if (const int error = files::WriteFully(file.Get(), bytes)) WriteFailed(path, error);
}

// Reads the whole file (bytes.size() of them) back through our own handle into bytes, as the
// consumer will see it. The bytes just written are read over: memory already in use, where a
// fresh buffer of the archive's size cost more in page faults than the reading.
void ReadBack(TFd& file, const Path& path, std::vector<uint8_t>& bytes) {
  const size_t expected = bytes.size();
  if (::lseek(file.Get(), 0, SEEK_SET) != 0) WriteFailed(path, errno);
  size_t got = 0;
  while (got < expected) {
    const ssize_t n = ::read(file.Get(), bytes.data() + got, expected - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EReadError("Stream read error (\"" + FullPath(path) + "\"). " +
                                 (n < 0 ? std::strerror(errno) : "The file ended early"));
    got += size_t(n);
  }
}

struct TTemporary {
  Path Name;
  // Held open until the consumer is done, so that the file's identity cannot pass to another
  // file while we still compare against it.
  std::unique_ptr<TFd> File;
  std::vector<uint8_t> Content;
};

// Writes the inflated bytes to a new temporary file and reads them back from it.
TTemporary WriteTemporary(const Path& packed, std::vector<uint8_t> bytes) {
  TTemporary temp;
  temp.Name = packed;
  temp.Name += ".tmp";
  int fd = -1;
  if (CreateFresh(temp.Name, fd) == TCreateResult::FolderNotWritable) {
    temp.Name = PrivateTempFolder(temp.Name) / temp.Name.filename();
    if (CreateFresh(temp.Name, fd) == TCreateResult::FolderNotWritable)
      CannotCreate(temp.Name, std::strerror(EACCES));
  }
  temp.File = std::make_unique<TFd>(fd);
  WriteAllTo(*temp.File, temp.Name, bytes);
  ReadBack(*temp.File, temp.Name, bytes);
  temp.Content = std::move(bytes);
  return temp;
}

// Deletes the temporary file unless its name has meanwhile been taken by another program's copy.
void DeleteIfOurs(const TTemporary& temp) {
  struct stat ours {}, named {};
  if (::fstat(temp.File->Get(), &ours) == 0 && ::lstat(temp.Name.c_str(), &named) == 0 &&
      S_ISREG(named.st_mode) && named.st_dev == ours.st_dev && named.st_ino == ours.st_ino)
    ::unlink(temp.Name.c_str());
}

}  // namespace

Path PrivateTempFolder(const Path& forFile) {
  Path base;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && Path(runtime).is_absolute() && files::IsDirectory(runtime)) {
    base = runtime;
  } else {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  const uid_t uid = ::geteuid();
  const Path folder = base / ("bangbang-" + std::to_string(uid));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) CannotCreate(forFile, std::strerror(errno));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) CannotCreate(forFile, std::strerror(errno));
  // Someone else's folder, or a link planted under our name, is never used.
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid)
    CannotCreate(forFile, "The private folder \"" + folder.string() + "\" is not ours");
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    CannotCreate(forFile, std::strerror(errno));
  return folder;
}

void LoadPackedFile(const Path& path, const TPackedFileConsumer& consume) {
  TTemporary temp;
  {
    TByteStream source, result;
    source.Bytes = files::ReadAll(path);
    DecompressStream(source, result);
    temp = WriteTemporary(path, std::move(result.Bytes));
  }
  consume(temp.Name, temp.Content);
  DeleteIfOurs(temp);
}

}  // namespace bb
