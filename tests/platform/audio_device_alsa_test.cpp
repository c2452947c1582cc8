// Without a sound device the game says so in one line of its own: ALSA's library, which SDL's
// ALSA driver goes through, prints nothing of its own while the device is being opened.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/sdl_audio.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// SDL's ALSA driver on an ALSA configuration that defines no device at all, so that opening
// "default" fails on any machine; the environment is put back afterwards.
class AlsaWithoutDevice : public testing::Test {
 protected:
  void SetUp() override {
    Save("SDL_AUDIODRIVER");
    Save("ALSA_CONFIG_PATH");
    config_ = fs::temp_directory_path() / ("bb-alsa-" + std::to_string(::getpid()) + ".conf");
    files::WriteAll(config_, std::vector<uint8_t>{'#', '\n'});
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove(config_);
  }

 private:
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  fs::path config_;
};

TEST_F(AlsaWithoutDevice, OnlyTheGamesOwnLineIsPrinted) {
  std::ostringstream warnings;
  testing::internal::CaptureStderr();
  auto device = OpenSdlAudioDeviceOrSilent(warnings);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(device->Name(), "silent");
  EXPECT_EQ(warnings.str().rfind("warning: no sound (", 0), 0u) << warnings.str();
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace bb
