#include "resources/packed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/errors.h"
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

enum class TCreateResult { Created, UseThePrivateFolder };

// Creates `path` afresh for writing. A stale regular file is removed; anything else under the
// name (a symbolic link, a folder, a FIFO) is neither followed nor removed: the private folder
// is used instead, as for a folder we may not write in. Nothing existing is ever opened. Another
// program loading the same file may create or delete the name at the same moment: that is
// retried a few times.
TCreateResult CreateFresh(const Path& path, int& fdOut) {
  constexpr int kAttempts = 8;
  int error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode)) return TCreateResult::UseThePrivateFolder;
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        if (NotWritable(errno)) return TCreateResult::UseThePrivateFolder;
        CannotCreate(path, std::strerror(errno));
      }
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fdOut = fd;
      return TCreateResult::Created;
    }
    error = errno;
    if (NotWritable(error)) return TCreateResult::UseThePrivateFolder;
    // EEXIST: the name was taken again between the check and the creation; look once more.
    if (error != EEXIST) break;
  }
  CannotCreate(path, std::strerror(error));
}

[[noreturn]] void WriteFailed(const Path& path, int error) {
  throw EWriteError("Stream write error (\"" + FullPath(path) + "\"). " + std::strerror(error));
}

void WriteAllTo(TFd& file, const Path& path, std::span<const uint8_t> bytes) {
  if (const int error = files::WriteFully(file.Get(), bytes)) WriteFailed(path, error);
}

// Reads the whole file (bytes.size() of them) back through our own handle into bytes, as the
// consumer will see it.
void ReadBack(TFd& file, const Path& path, std::vector<uint8_t>& bytes) {
  const size_t expected = bytes.size();
  if (::lseek(file.Get(), 0, SEEK_SET) != 0) WriteFailed(path, errno);
  size_t got = 0;
  while (got < expected) {
    const ssize_t n = ::read(file.Get(), bytes.data() + got, expected - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EReadError("Stream read error (\"" + FullPath(path) + "\"). " +
                       (n < 0 ? std::strerror(errno) : "The file ended early"));
    got += size_t(n);
  }
}

// The unpacked copy: deleted when this goes, however that happens (success, a reader error, a
// failed write), but only while its name still stands for our own file.
class TTemporary {
 public:
  TTemporary(Path name, int fd) : name_(std::move(name)), file_(fd) {}
  ~TTemporary() {
    struct stat ours {
    }, named{};
    if (::fstat(file_.Get(), &ours) == 0 && ::lstat(name_.c_str(), &named) == 0 &&
        S_ISREG(named.st_mode) && named.st_dev == ours.st_dev && named.st_ino == ours.st_ino)
      ::unlink(name_.c_str());
  }
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;

  const Path& Name() const { return name_; }
  // Held open until the consumer is done, so that the file's identity cannot pass to another
  // file while we still compare against it.
  TFd& File() { return file_; }

 private:
  Path name_;
  TFd file_;
};

// Creates the temporary file beside `packed`, or in the private folder when that cannot be.
std::unique_ptr<TTemporary> CreateTemporary(const Path& packed) {
  Path name = packed;
  name += ".tmp";
  int fd = -1;
  if (CreateFresh(name, fd) == TCreateResult::UseThePrivateFolder) {
    name = PrivateTempFolder(name) / name.filename();
    if (CreateFresh(name, fd) == TCreateResult::UseThePrivateFolder)
      CannotCreate(name, "Neither beside the file nor in the private folder");
  }
  return std::make_unique<TTemporary>(std::move(name), fd);
}

}  // namespace

namespace {

// A folder that is ours alone: a folder (no link), owned by us, closed to others (closed up
// when it was not). False when it is not, or cannot be made so.
bool PrivateToUs(const Path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

// The folder of a name no one can guess, made once for this run when the usual name is taken by
// someone else's folder or a link; removed again at exit when it is empty.
class TUnguessableFolder {
 public:
  ~TUnguessableFolder() {
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  Path Get(const Path& base, const Path& forFile) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!path_.empty() && PrivateToUs(path_)) return path_;
    std::string pattern = (base / ("bangbang-" + std::to_string(::geteuid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) CannotCreate(forFile, std::strerror(errno));
    path_ = pattern;
    return path_;
  }

 private:
  std::mutex mutex_;
  Path path_;
};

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
  const Path folder = base / ("bangbang-" + std::to_string(::geteuid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    CannotCreate(forFile, std::strerror(errno));
  if (PrivateToUs(folder)) return folder;
  // Someone else's folder, or a link planted under our name, is never used: the copy goes to a
  // folder of our own that nobody can plant anything in beforehand.
  static TUnguessableFolder unguessable;
  return unguessable.Get(base, forFile);
}

void LoadPackedFile(const Path& path, const TPackedFileLimits& limits,
                    const TPackedFileConsumer& consume) {
  const std::vector<uint8_t> packed = files::ReadAll(path, limits.FileBytes);
  // The inflated bytes go to the file as they come and are read back once, into memory of
  // their exact size: no growing buffer, no second copy.
  const std::unique_ptr<TTemporary> temp = CreateTemporary(path);
  size_t size = 0;
  InflatePieces(
      packed,
      [&](std::span<const uint8_t> piece) {
        WriteAllTo(temp->File(), temp->Name(), piece);
        size += piece.size();
      },
      limits.InflatedBytes);
  std::vector<uint8_t> content(size);
  ReadBack(temp->File(), temp->Name(), content);
  consume(temp->Name(), content);
}

}  // namespace bb
