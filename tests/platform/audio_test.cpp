// The sound output: the limiter keeps any pile of sound under its ceiling and leaves quiet
// sound alone; without a sound device the game gets the silent one after one line; with SDL's
// disk driver the mix is written out, limited.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "platform/audio_device.h"
#include "platform/audio_limiter.h"
#include "platform/files.h"
#include "platform/sdl_audio.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

TEST(PeakLimiterTest, APileOfLoudSoundStaysUnderTheCeiling) {
  // Eight full-scale noise bursts on top of each other, in stereo.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> mix(2 * 20000, 0.0f);
  for (int burst = 0; burst < 8; ++burst)
    for (size_t i = size_t(burst) * 1000; i < mix.size(); ++i) mix[i] += noise(random);
  TPeakLimiter limiter;
  limiter.Process(mix.data(), mix.size() / 2, 2, 1.0f);
  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, limiter.Ceiling());
  EXPECT_GT(peak, 0.8f * limiter.Ceiling()) << "limited, not silenced";
}

TEST(PeakLimiterTest, QuietSoundPassesUnchangedAndTheGainComesBackAfterAPeak) {
  TPeakLimiter limiter(0.891f, 0.05f, 44100);
  std::vector<float> quiet(2000);
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = 0.2f * std::sin(float(i) * 0.05f);
  std::vector<float> out = quiet;
  limiter.Process(out.data(), out.size(), 1, 1.0f);
  EXPECT_EQ(out, quiet);

  std::vector<float> spike = {4.0f};
  limiter.Process(spike.data(), 1, 1, 1.0f);
  EXPECT_FLOAT_EQ(spike[0], 0.891f);
  // Half a second of release later the quiet sound is back to its own level.
  std::vector<float> silence(22050, 0.0f);
  limiter.Process(silence.data(), silence.size(), 1, 1.0f);
  out = quiet;
  limiter.Process(out.data(), out.size(), 1, 1.0f);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], quiet[i], 1e-6f);
}

// SDL_AUDIODRIVER set for one test, put back after it.
class AudioDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
  }
  void TearDown() override {
    if (saved_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
  std::string saved_;
};

TEST_F(AudioDriverTest, NoDeviceGivesTheSilentOneAfterOneLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::ostringstream warnings;
  auto device = OpenSdlAudioDeviceOrSilent(warnings);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Name(), "silent");
  const std::string text = warnings.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_EQ(text.rfind("warning: no sound (", 0), 0u) << text;
  // Everything is accepted and goes nowhere.
  const float sample[] = {0.5f, -0.5f};
  device->Play(device->AddSample(sample), 1.0f, 1);
  device->SetVolumes(1, 1, false);
  device->SetMusic(nullptr);
}

TEST_F(AudioDriverTest, TheDiskDriverWritesTheLimitedMix) {
  const fs::path file =
      fs::temp_directory_path() / ("bb-audio-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    std::ostringstream warnings;
    auto device = OpenSdlAudioDeviceOrSilent(warnings);
    ASSERT_EQ(device->Name(), "sdl-mixer/disk") << warnings.str();
    // A loud tone, many times over: far past full scale if nothing held it back.
    std::vector<float> tone(kAudioRate / 4);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(float(i) * 0.1f);
    const int32_t sample = device->AddSample(tone);
    for (int i = 0; i < kMixChannels; ++i) device->Play(sample, 1.0f, kMixChannels);
    // The disk driver writes at the speed of a real device; wait for the tone, boundedly.
    for (int wait = 0; wait < 100 && (!fs::exists(file) || fs::file_size(file) < tone.size() * 8);
         ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto bytes = files::ReadAll(file, size_t(64) << 20);
  fs::remove(file);
  std::vector<float> written(bytes.size() / sizeof(float));
  std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));
  float peak = 0;
  for (float s : written) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.8f) << "the tone was written";
  EXPECT_LE(peak, 0.8915f) << "and limited";
}

}  // namespace
}  // namespace bb
