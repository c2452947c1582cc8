/*
 * Converts between PNG files and 0x00RRGGBB pixel vectors with libpng's simplified API, working in
 * memory. Reading loads the file, checks its size, decodes to RGBA and splits colour from alpha;
 * writing packs RGB bytes, encodes them and replaces the target file. A libpng failure on either
 * way is thrown through Bad with the path in front.
 */
#include "tools/png_io.h"

#include <png.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "resources/dib.h"
#include "resources/errors.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

// libpng's simplified image, released on every path.
struct TPngImageHandle {
  png_image image{};
  TPngImageHandle() { image.version = PNG_IMAGE_VERSION; }
  ~TPngImageHandle() { png_image_free(&image); }
  TPngImageHandle(const TPngImageHandle&) = delete;
  TPngImageHandle& operator=(const TPngImageHandle&) = delete;
};

[[noreturn]] void Bad(const std::filesystem::path& path, const char* reason) {
  throw EInvalidGraphic(path.string() + ": " + reason);
}

}  // namespace

TPngImage ReadPng(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = files::ReadAll(path, kMaxToolInputBytes);
  TPngImageHandle handle;
  png_image& image = handle.image;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    Bad(path, image.message);
  // The product is taken in 64 bits so that two large sides cannot wrap below the limit, and it is
  // checked before the pixel buffer is allocated.
  if (uint64_t(image.width) * image.height > kMaxPicturePixels || image.width == 0 ||
      image.height == 0)
    Bad(path, "picture too large");
  TPngImage result;
  result.Width = int32_t(image.width);
  result.Height = int32_t(image.height);
  // Must be read before format is overwritten: PNG_FORMAT_RGBA carries the alpha flag whatever the
  // file had.
  result.HasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) Bad(path, image.message);
  const size_t count = size_t(image.width) * image.height;
  result.Pixels.resize(count);
  if (result.HasAlpha) result.Alpha.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgba.data() + 4 * i;
    // Bytes 0x12, 0x34, 0x56 become 0x00123456.
    result.Pixels[i] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    if (result.HasAlpha) result.Alpha[i] = p[3];
  }
  return result;
}

void WritePng(const std::filesystem::path& path, int32_t width, int32_t height,
              const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  // Pixels beyond width x height are ignored; if there are too few, the rest stays black from the
  // zeroed buffer.
  for (size_t i = 0; i < pixels.size() && 3 * i < rgb.size(); ++i) {
    rgb[3 * i] = uint8_t(pixels[i] >> 16);
    rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
    rgb[3 * i + 2] = uint8_t(pixels[i]);
  }
  TPngImageHandle handle;
  png_image& image = handle.image;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no output buffer libpng just computes the size needed; the second call encodes and sets
  // size to the bytes written.
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
    Bad(path, image.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
    Bad(path, image.message);
  out.resize(size);
  WriteFileReplacing(path, out);
}

}  // namespace bb::tool
