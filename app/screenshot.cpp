/*
 * Turns a surface's RGB565 pixels into PNG bytes in memory and stores them under a file name built
 * from the local time. TakeScreenshot is the outer step: it finds the folder, calls SaveScreenshot
 * and turns a failure into a warning and a message for the player. SaveScreenshot encodes first,
 * then tries names until it has created a file of its own, and only then writes. Two small owners
 * hold what must be released on a throw: the libpng image, and the new file with its descriptor.
 */
#include "app/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "app/data_paths.h"
#include "platform/color.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/warnings.h"
#include "texts/texts.h"

namespace bb {

namespace {

namespace fs = std::filesystem;

// Enough for any burst of key presses within one second; past it something else is wrong.
constexpr int kMaxNameSuffix = 999;

// libpng's simplified image, released on every path.
struct TPngWriteHandle {
  png_image image{};
  // libpng refuses an image whose version is not set, so it is filled in before any call; the
  // other fields start at zero.
  TPngWriteHandle() { image.version = PNG_IMAGE_VERSION; }
  ~TPngWriteHandle() { png_image_free(&image); }
  TPngWriteHandle(const TPngWriteHandle&) = delete;
  TPngWriteHandle& operator=(const TPngWriteHandle&) = delete;
};

// A file made by us: removed again unless Keep() is called.
class TNewFile {
 public:
  // Takes over both the open descriptor and the file at path; from here on any early exit closes
  // the one and deletes the other.
  TNewFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
  ~TNewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  // Writes everything; the errno of a failure, or 0.
  int WriteAll(const std::vector<uint8_t>& bytes) {
    // On a failed write the descriptor stays open here and the destructor closes it.
    if (const int error = files::WriteFully(fd_, bytes)) return error;
    // Closing can be what reports a failed write, so its result counts too. fd_ is cleared either
    // way, or the destructor would close the same number a second time.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }
  void Keep() { kept_ = true; }

 private:
  int fd_;
  fs::path path_;
  bool kept_ = false;
};

std::string CreateErrorText(const fs::path& path, int error) {
  return "Cannot create file \"" + path.string() + "\". " + std::strerror(error);
}

}  // namespace

std::vector<uint8_t> EncodeScreenshotPng(const TSurface& surface) {
  std::vector<uint8_t> rgb(size_t(std::max(surface.Width(), 0)) *
                           size_t(std::max(surface.Height(), 0)) * 3);
  // i counts pixels and 3 * i bytes: pixel 2 fills bytes 6, 7 and 8.
  for (size_t i = 0; 3 * i < rgb.size(); ++i) {
    const TRGB8 c = FromRGB565(surface.Pixels()[i]);
    rgb[3 * i] = c.R;
    rgb[3 * i + 1] = c.G;
    rgb[3 * i + 2] = c.B;
  }
  TPngWriteHandle handle;
  png_image& image = handle.image;
  image.width = png_uint_32(std::max(surface.Width(), 0));
  image.height = png_uint_32(std::max(surface.Height(), 0));
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer given, this call only finds the size the PNG needs. The empty check comes
  // first, so libpng is not asked about a picture without pixels and image.message is read only
  // after libpng failed.
  if (surface.Empty() || !png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
    throw EWriteError(std::string("Cannot encode the screenshot: ") +
                      (surface.Empty() ? "the picture is empty" : image.message));
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
    throw EWriteError(std::string("Cannot encode the screenshot: ") + image.message);
  // The second call sets size to the bytes it wrote, so the vector is cut to exactly the file's
  // content.
  bytes.resize(size);
  return bytes;
}

std::string ScreenshotBaseName(std::time_t when) {
  std::tm local{};
  // A time that cannot be converted still gives a usable name, made from an all-zero date:
  // "bangbang-19000100-000000".
  if (!::localtime_r(&when, &local)) local = std::tm{};
  char text[32];
  std::strftime(text, sizeof text, "bangbang-%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path SaveScreenshot(const TSurface& surface, const fs::path& folder, std::time_t when) {
  // Encoding first: a picture that cannot be encoded leaves no empty file behind.
  const std::vector<uint8_t> bytes = EncodeScreenshotPng(surface);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw EFCreateError(CreateErrorText(folder, error.value()));
  const std::string base = ScreenshotBaseName(when);
  // Suffix 0 is the plain name, then come -1 to -999, so one second has room for 1000 files.
  for (int suffix = 0; suffix <= kMaxNameSuffix; ++suffix) {
    const fs::path path =
        folder / (base + (suffix == 0 ? std::string() : "-" + std::to_string(suffix)) + ".png");
    // O_EXCL: the name is ours alone, and a link planted there is not followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw EFCreateError(CreateErrorText(path, errno));
    }
    TNewFile file(fd, path);
    if (const int writeError = file.WriteAll(bytes); writeError != 0)
      throw EWriteError("Cannot write file \"" + path.string() + "\". " +
                        std::strerror(writeError));
    // Reached only after everything is written and the file closed; without it the destructor
    // would delete the screenshot on return.
    file.Keep();
    return path;
  }
  throw EFCreateError(
      CreateErrorText(folder / (base + "-" + std::to_string(kMaxNameSuffix) + ".png"), EEXIST));
}

std::optional<fs::path> TakeScreenshot(TDisplay& display,
                                       const std::function<void(const std::string&)>& tell) {
  if (!display.Ready()) return std::nullopt;
  const fs::path folder = ScreenshotDir();
  try {
    // Thrown inside the try so that a missing home folder takes the same way out as a failed save;
    // the handler picks the player's message by the empty folder.
    if (folder.empty())
      throw EFCreateError("Cannot create file \"screenshot\". No home folder is known");
    return SaveScreenshot(display.Surface(), folder, std::time(nullptr));
  } catch (const Exception& error) {
    // The player is told where it could not go; the file system's own words go to stderr.
    Warn(TWarnTag::General, std::string("no screenshot: ") + error.what());
    tell(folder.empty() ? std::string(Text(TTextId::ScreenshotNoHome))
                        : Text(TTextId::ScreenshotNotSaved, {folder.string()}));
    return std::nullopt;
  }
}

}  // namespace bb
