/*
 * Puts changed environment variables back after a test, and brings PNG files and RGB565 surfaces
 * into one packed RGB layout so that they can be compared pixel by pixel. Both readers fill rows
 * top to bottom without padding, which lets the comparison walk the two buffers with a single
 * index.
 */
#include "install_test_support.h"

#include <png.h>

#include <cstdlib>

#include "platform/color.h"
#include "platform/files.h"

namespace bb::test {

TScopedEnvironment::~TScopedEnvironment() {
  for (const auto& [name, value] : saved_) {
    // No stored value means the variable was unset before, which differs from set but empty.
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

void TScopedEnvironment::Remember(const std::string& name) {
  // Only the first call saves; a second Set of the same name would otherwise record the test's own
  // value.
  if (saved_.contains(name)) return;
  const char* value = std::getenv(name.c_str());
  saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

void TScopedEnvironment::Set(const std::string& name, const std::string& value) {
  Remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void TScopedEnvironment::Unset(const std::string& name) {
  Remember(name);
  ::unsetenv(name.c_str());
}

TRgbImage ReadPngRgb(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = files::ReadAll(path, size_t(64) << 20);
  } catch (const std::exception&) {
    return {};
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // Must follow the begin call, which fills in the file's own format, and precede PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  TRgbImage result;
  result.Rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.Rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  result.Width = int32_t(image.width);
  result.Height = int32_t(image.height);
  return result;
}

TRgbImage SurfaceRgb(const TSurface& surface) {
  TRgbImage result{surface.Width(), surface.Height(), {}};
  result.Rgb.reserve(size_t(surface.Width()) * size_t(surface.Height()) * 3);
  for (int32_t y = 0; y < surface.Height(); ++y) {
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const TRGB8 c = FromRGB565(surface.Pixel(x, y));
      result.Rgb.insert(result.Rgb.end(), {c.R, c.G, c.B});
    }
  }
  return result;
}

size_t DifferentPixels(const TRgbImage& a, const TRgbImage& b) {
  // An empty image against a 10x10 one gives 300 / 3 = 100, but two empty images give 0.
  if (a.Width != b.Width || a.Height != b.Height || a.Rgb.size() != b.Rgb.size())
    return std::max(a.Rgb.size(), b.Rgb.size()) / 3;
  size_t count = 0;
  for (size_t i = 0; i + 2 < a.Rgb.size(); i += 3)
    if (a.Rgb[i] != b.Rgb[i] || a.Rgb[i + 1] != b.Rgb[i + 1] || a.Rgb[i + 2] != b.Rgb[i + 2])
      ++count;
  return count;
}

}  // namespace bb::test
