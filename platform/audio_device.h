#pragma once
// The sound output: short samples played on mixing channels, one endless stream under them (the
// music), and the two volumes. Two implementations: SDL2_mixer on the machine's sound device
// (sdl_audio.h) and a silent one for machines without sound, tests and the command line.
// Everything here is called from one thread (the game's); the music stream alone runs on the
// audio thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace bb {

// No sound device could be opened.
BB_DECLARE_ERROR(EAudioError, Exception)

// The output's sample rate, and the device buffer: 512 frames are 11.6 ms, the most an effect
// waits for the speaker after the frame that started it.
inline constexpr int32_t kAudioRate = 44100;
inline constexpr int32_t kAudioBufferFrames = 512;
// Effects sounding at once, at most.
inline constexpr int32_t kMixChannels = 16;

// An endless sound rendered as it plays (the music). Render runs on the audio thread.
class IAudioStream {
 public:
  virtual ~IAudioStream() = default;
  // Writes the next frames (mono, -1 .. 1), overwriting out.
  virtual void Render(float* out, size_t frames) = 0;
};

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;

  // "silent", or "sdl-mixer" and SDL's audio driver ("sdl-mixer/pulseaudio").
  virtual std::string Name() const = 0;
  // Keeps a mono sample (kAudioRate, -1 .. 1) for playing; returns its number.
  virtual int32_t AddSample(std::span<const float> mono) = 0;
  // Starts a kept sample at gain (0 .. 1, times the effects volume). When maxVoices of the same
  // sample sound already, the oldest of them gives way; when every channel is busy, the oldest
  // sound does. A number not returned by AddSample is ignored.
  virtual void Play(int32_t sample, float gain, int32_t maxVoices) = 0;
  // The stream played under the effects (nullptr: none); the one before is destroyed once the
  // audio thread has let go of it.
  virtual void SetMusic(std::unique_ptr<IAudioStream> music) = 0;
  // The effects and music volumes (0 .. 1) and the mute switch.
  virtual void SetVolumes(float effects, float music, bool muted) = 0;
};

// The device that plays nothing: everything is accepted and dropped. It counts what it was
// asked to play, for tests.
class TSilentAudioDevice : public IAudioDevice {
 public:
  std::string Name() const override { return "silent"; }
  int32_t AddSample(std::span<const float> mono) override;
  void Play(int32_t sample, float gain, int32_t maxVoices) override;
  void SetMusic(std::unique_ptr<IAudioStream> music) override;
  void SetVolumes(float, float, bool) override {}

  // The samples asked for, in order.
  const std::vector<int32_t>& Played() const { return played_; }
  bool HasMusic() const { return music_ != nullptr; }

 private:
  int32_t samples_ = 0;
  std::vector<int32_t> played_;
  std::unique_ptr<IAudioStream> music_;
};

}  // namespace bb
