/*
 * Lets a test run the real bangbang-tool as a child process and look at what it left behind. Each
 * test gets its own temporary folder, created before the test and deleted after it, and keeps its
 * inputs and outputs there. Run passes the arguments through the shell and collects the exit code
 * and both output streams by way of files in that folder; Json builds on it for commands that
 * print JSON. The free functions read and write whole files and convert between PNG files and
 * packed pixel values.
 */
#pragma once
// Running the built bangbang-tool from tests: arguments in, exit code, stdout and stderr out;
// a fresh folder per test; archives and PNGs made on the spot.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace bb::test {

namespace fs = std::filesystem;

struct TToolRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// A file that cannot be opened gives an empty string, not an error, so a test that cares must
// check for existence itself.
inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Makes one shell word of any argument, an empty one included. Nothing is special inside single
// quotes except the quote itself, which is closed, escaped and reopened: it's becomes 'it'\\''s'.
inline std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class ToolTest : public ::testing::Test {
 protected:
  ToolTest() {
    std::string pattern = (fs::temp_directory_path() / "bb-tool-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and dir is set only once
    // the folder exists.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
  }
  ~ToolTest() override {
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    fs::remove_all(dir, ec);
  }

  TToolRun Run(const std::vector<std::string>& args) {
    std::string command = Quote(BB_BINARY_DIR "/bangbang-tool");
    for (const auto& arg : args) command += " " + Quote(arg);
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    // Standard input is empty, so a command that reads it ends instead of waiting.
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    TToolRun run;
    // system returns a wait status, not the exit code. -1 stands for a command that did not exit
    // normally and matches none of the tool's codes.
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    // Both files lie in the test's folder and would otherwise turn up in Listing.
    fs::remove(out);
    fs::remove(err);
    return run;
  }

  // Runs a command that must succeed and print JSON.
  nlohmann::json Json(const std::vector<std::string>& args) {
    const TToolRun run = Run(args);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return nlohmann::json::parse(run.Out);
  }

  // Files left in the folder (names), hidden ones included.
  std::vector<std::string> Listing(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

// An 8-bit RGBA PNG (0xAARRGGBB pixels) written with libpng.
inline void WriteRgbaPng(const fs::path& path, int32_t width, int32_t height,
                         const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> rgba;
  for (uint32_t p : argb) {
    // Red, green, blue, then alpha: 0x80112233 becomes the bytes 11 22 33 80.
    rgba.push_back(uint8_t(p >> 16));
    rgba.push_back(uint8_t(p >> 8));
    rgba.push_back(uint8_t(p));
    rgba.push_back(uint8_t(p >> 24));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
      << image.message;
}

// A PNG's pixels as 0x00RRGGBB (alpha dropped), with its size.
struct TPngPixels {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
};

inline TPngPixels ReadPngPixels(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  TPngPixels result;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return result;
  }
  // Set between the two read calls: the first fills in the file's own format, and both the buffer
  // size and the second call depend on the one chosen here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << image.message;
    return result;
  }
  result.Width = int32_t(image.width);
  result.Height = int32_t(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    result.Pixels.push_back((uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2]);
  return result;
}

}  // namespace bb::test
