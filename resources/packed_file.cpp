#include "resources/packed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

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
// other kind of entry is refused, and nothing existing is ever opened.
TCreateResult CreateFresh(const Path& path, int& fdOut) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) CannotCreate(path, "It is a symbolic link");
    if (!S_ISREG(info.st_mode)) CannotCreate(path, "It is not a regular file");
    if (::unlink(path.c_str()) != 0) {
      if (NotWritable(errno)) return TCreateResult::FolderNotWritable;
      CannotCreate(path, std::strerror(errno));
    }
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (NotWritable(errno)) return TCreateResult::FolderNotWritable;
    // EEXIST: something appeared between the check and the creation; it is not ours.
    CannotCreate(path, std::strerror(errno));
  }
  fdOut = fd;
  return TCreateResult::Created;
}

void WriteAllTo(TFd& file, const Path& path, const std::vector<uint8_t>& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::unlink(path.c_str());
      throw EWriteError("Stream write error (\"" + FullPath(path) + "\"). " + std::strerror(error));
    }
    written += size_t(put);
  }
  if (const int error = file.Close()) {
    ::unlink(path.c_str());
    throw EWriteError("Stream write error (\"" + FullPath(path) + "\"). " + std::strerror(error));
  }
}

// Writes the inflated bytes to a new temporary file and returns its path.
Path WriteTemporary(const Path& packed, const std::vector<uint8_t>& bytes) {
  Path temp = packed;
  temp += ".tmp";
  int fd = -1;
  if (CreateFresh(temp, fd) == TCreateResult::FolderNotWritable) {
    temp = PrivateTempFolder(temp) / temp.filename();
    if (CreateFresh(temp, fd) == TCreateResult::FolderNotWritable)
      CannotCreate(temp, std::strerror(EACCES));
  }
  TFd file(fd);
  WriteAllTo(file, temp, bytes);
  return temp;
}

bool IsRegularFile(const Path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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
  Path temp;
  {
    TByteStream source, result;
    source.Bytes = files::ReadAll(path);
    DecompressStream(source, result);
    temp = WriteTemporary(path, result.Bytes);
  }
  if (!IsRegularFile(temp)) return;
  consume(temp);
  files::Delete(temp);
}

}  // namespace bb
