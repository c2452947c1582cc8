// The window icon. PNG through libpng's simplified reader (no setjmp handling needed), BMP
// through SDL; SDL copies the picture, so nothing outlives the call.
#include "platform/sdl_icon.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace bb {
namespace {

// Window managers want small icons; anything larger than this is not an icon.
constexpr png_uint_32 kMaxIconSide = 1024;
// 16 << 20 is 16777216 bytes, which fits the int that SDL_RWFromConstMem takes for the size.
constexpr size_t kMaxIconBytes = 16u << 20;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Owns libpng's read state, so every return from LoadPng frees it. Not copyable: two copies would
// free the same state.
class TPngImage {
 public:
  TPngImage() {
    // libpng wants the struct zeroed with only the version set before a read begins.
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~TPngImage() { png_image_free(&image_); }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  png_image* operator->() { return &image_; }
  png_image* get() { return &image_; }

 private:
  png_image image_;
};

bool LoadPng(SDL_Window* window, const std::vector<uint8_t>& bytes, std::string& error) {
  TPngImage image;
  if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size())) {
    error = image->message;
    return false;
  }
  // Checked before the pixel buffer is sized, which bounds it at 1024 * 1024 * 4 = 4194304 bytes.
  if (image->width == 0 || image->height == 0 || image->width > kMaxIconSide ||
      image->height > kMaxIconSide) {
    error = "picture too large for an icon";
    return false;
  }
  // Set between begin and finish: libpng converts any PNG to this format, and PNG_IMAGE_SIZE
  // counts its 4 bytes per pixel.
  image->format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(*image.get()));
  // Row stride 0 means tightly packed rows, matching the pitch of width * 4 below.
  if (!png_image_finish_read(image.get(), nullptr, pixels.data(), 0, nullptr)) {
    error = image->message;
    return false;
  }
  // The surface borrows the pixels instead of copying them; declared after the vector, it is
  // destroyed first.
  SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(image->width), int(image->height), 32,
                                         int(image->width * 4), SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowIcon(window, surface.get());
  return true;
}

}  // namespace

bool SetSdlWindowIcon(SDL_Window* window, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  try {
    bytes = files::ReadAll(path, kMaxIconBytes);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  // The size test keeps memcmp inside a short file; whatever lacks the signature is tried as BMP.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPngSignature, 4) == 0)
    return LoadPng(window, bytes, error);

  // The final 1 makes SDL close the stream itself, on failure too.
  SurfacePtr surface(SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowIcon(window, surface.get());
  return true;
}

}  // namespace bb
