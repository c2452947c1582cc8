#pragma once
// Environment settings for one test, and PNG files read back as RGB.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace bb::test {

// Sets or clears environment variables; every variable it touched gets its old value back when
// the object goes away.
class TScopedEnvironment {
 public:
  TScopedEnvironment() = default;
  ~TScopedEnvironment();
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;
  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

 private:
  void Remember(const std::string& name);
  std::map<std::string, std::optional<std::string>> saved_;
};

struct TRgbImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Rgb;  // 3 bytes a pixel, rows top to bottom
};

// The PNG file as 8-bit RGB; an empty image when it is no readable PNG.
TRgbImage ReadPngRgb(const std::filesystem::path& path);

// The surface widened to 8-bit RGB the way screenshots are.
TRgbImage SurfaceRgb(const TSurface& surface);

// Pixels that differ between the two (all of them when the sizes differ).
size_t DifferentPixels(const TRgbImage& a, const TRgbImage& b);

}  // namespace bb::test
