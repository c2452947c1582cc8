// The SDL2_mixer sound device. Depends on SDL2 and SDL2_mixer; knows nothing of the game.
//
// Mixing happens in 32-bit float with headroom: every sample and the music go into the mix at
// 1/kHeadroom of their level, so SDL_mixer's sum of all channels cannot reach full scale
// whatever plays, and the post-mix stage brings the level back up through the peak limiter.
// SDL converts the float output to whatever the hardware takes.
#include "platform/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/audio_device_alsa.h"
#include "platform/audio_limiter.h"
#include "platform/sdl_mixer_library.h"
#include "platform/warnings.h"

namespace bb {
namespace {

// Plays mono samples on SDL_mixer's channels and one streamed piece of music beside them.
// AddSample turns a sample into a chunk and returns the number that Play later takes, and Play
// picks the channel. On the audio thread MusicHook lays down the music first, SDL_mixer adds the
// sounding channels to it, and PostMix finishes the sum. The two sides share the atomic gains and
// the music stream, which changes hands only while its hook is out.
constexpr float kHeadroom = float(kMixChannels + 2);
constexpr size_t kMusicBlockFrames = 1024;

class TSdlAudioDevice : public IAudioDevice {
 public:
  TSdlAudioDevice() : mix_(MixerLibrary()) {
    // A device that does not open is told in the one line of the caller, not in ALSA's own.
    const TQuietAlsaMessages quietAlsa;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      throw EAudioError(std::string("SDL audio: ") + SDL_GetError());
    if (mix_.OpenAudioDevice(kAudioRate, AUDIO_F32SYS, 2, kAudioBufferFrames, nullptr, 0) != 0) {
      const std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw EAudioError("SDL_mixer: " + why);
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    name_ = std::string("sdl-mixer/") + (driver ? driver : "?");
    mix_.AllocateChannels(kMixChannels);
    mix_.SetPostMix(&TSdlAudioDevice::PostMix, this);
  }

  // Both callbacks and all channels are stopped before the chunks are freed, and the device is
  // closed before the members go, so the audio thread never reads a buffer or stream already
  // destroyed.
  ~TSdlAudioDevice() override {
    mix_.HookMusic(nullptr, nullptr);
    mix_.HaltChannel(-1);
    mix_.SetPostMix(nullptr, nullptr);
    for (Mix_Chunk* chunk : chunks_) mix_.FreeChunk(chunk);
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  TSdlAudioDevice(const TSdlAudioDevice&) = delete;
  TSdlAudioDevice& operator=(const TSdlAudioDevice&) = delete;

  std::string Name() const override { return name_; }

  // The chunk points into the inner vector's buffer. Growing sampleData_ moves the inner vectors
  // but leaves their buffers in place, so earlier chunks stay valid as long as no inner vector is
  // resized.
  int32_t AddSample(std::span<const float> mono) override {
    // Stereo float at the device's format, with the mix's headroom taken off.
    std::vector<float>& data = sampleData_.emplace_back(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) data[2 * i] = data[2 * i + 1] = mono[i] / kHeadroom;
    Mix_Chunk* chunk = mix_.QuickLoadRaw(reinterpret_cast<Uint8*>(data.data()),
                                         Uint32(data.size() * sizeof(float)));
    if (!chunk) throw EAudioError(std::string("SDL_mixer: ") + SDL_GetError());
    chunks_.push_back(chunk);
    return int32_t(chunks_.size() - 1);
  }

  void Play(int32_t sample, float gain, int32_t maxVoices) override {
    if (sample < 0 || size_t(sample) >= chunks_.size()) return;
    int32_t same = 0, oldestSame = -1, oldest = -1, free = -1;
    for (int32_t ch = 0; ch < kMixChannels; ++ch) {
      if (!mix_.Playing(ch)) {
        if (free < 0) free = ch;
        continue;
      }
      if (channels_[size_t(ch)].Sample == sample) {
        ++same;
        if (oldestSame < 0 || Older(ch, oldestSame)) oldestSame = ch;
      }
      if (oldest < 0 || Older(ch, oldest)) oldest = ch;
    }
    // The voice limit comes before free channels. With maxVoices 2 and the sample sounding on
    // channels 3 (serial 10) and 5 (serial 7), channel 5 is restarted even if others are idle.
    // Below the limit the first idle channel is used, else the one started longest ago.
    const int32_t ch = same >= maxVoices ? oldestSame : free >= 0 ? free : oldest;
    // Volume belongs to the channel, so it is set on every start or the previous sound's would
    // carry over. Gain 0.5 at effects volume 0.5 gives 0.25 * 128 = 32.
    mix_.Volume(ch,
                int(std::lround(std::clamp(gain * effectsVolume_, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (mix_.PlayChannelTimed(ch, chunks_[size_t(sample)], 0, -1) < 0) return;
    channels_[size_t(ch)] = {sample, ++serial_};
  }

  void SetMusic(std::unique_ptr<IAudioStream> music) override {
    // Taking the hook away waits for the audio thread to leave it.
    mix_.HookMusic(nullptr, nullptr);
    music_ = std::move(music);
    // The hook is installed only for a real stream, so MusicHook needs no null check.
    if (music_) mix_.HookMusic(&TSdlAudioDevice::MusicHook, this);
  }

  // Effects volume counts from the next Play, while the music and output gains reach sounds
  // already playing. Muting only zeroes the output, so music and samples run on silently.
  void SetVolumes(float effects, float music, bool muted) override {
    effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
    musicGain_ = std::clamp(music, 0.0f, 1.0f) / kHeadroom;
    outputGain_ = muted ? 0.0f : kHeadroom;
  }

 private:
  // What a channel was last started with. It stays after the sound ends, so it counts only while
  // the channel is playing.
  struct TChannelUse {
    int32_t Sample = -1;
    uint64_t Serial = 0;
  };
  bool Older(int32_t a, int32_t b) const {
    return channels_[size_t(a)].Serial < channels_[size_t(b)].Serial;
  }

  static void MusicHook(void* self, Uint8* stream, int bytes) {
    auto& device = *static_cast<TSdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const float gain = device.musicGain_.load(std::memory_order_relaxed);
    size_t frames = size_t(bytes) / (2 * sizeof(float));
    while (frames > 0) {
      // A request may exceed musicBlock_, so it is rendered in pieces: 2500 frames go as 1024,
      // 1024 and 452.
      const size_t run = std::min(frames, kMusicBlockFrames);
      device.music_->Render(device.musicBlock_.data(), run);
      for (size_t i = 0; i < run; ++i) out[2 * i] = out[2 * i + 1] = device.musicBlock_[i] * gain;
      out += 2 * run;
      frames -= run;
    }
  }

  static void PostMix(void* self, Uint8* stream, int bytes) {
    auto& device = *static_cast<TSdlAudioDevice*>(self);
    device.limiter_.Process(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)),
                            2, device.outputGain_.load(std::memory_order_relaxed));
  }

  const TMixerLibrary& mix_;
  std::string name_;
  std::vector<std::vector<float>> sampleData_;  // the chunks' data (SDL_mixer does not own it)
  std::vector<Mix_Chunk*> chunks_;
  std::array<TChannelUse, kMixChannels> channels_{};
  uint64_t serial_ = 0;
  float effectsVolume_ = 1.0f;
  std::unique_ptr<IAudioStream> music_;
  std::array<float, kMusicBlockFrames> musicBlock_{};
  std::atomic<float> musicGain_{1.0f / kHeadroom};
  std::atomic<float> outputGain_{kHeadroom};
  TPeakLimiter limiter_{0.891f, 0.12f, kAudioRate};
};

}  // namespace

std::unique_ptr<IAudioDevice> OpenSdlAudioDevice() { return std::make_unique<TSdlAudioDevice>(); }

std::unique_ptr<IAudioDevice> OpenSdlAudioDeviceOrSilent(std::ostream& warnings) {
  try {
    return OpenSdlAudioDevice();
  } catch (const EAudioError& error) {
    Warn(warnings, TWarnTag::General, "no sound (" + std::string(error.what()) + ")");
    return std::make_unique<TSilentAudioDevice>();
  }
}

}  // namespace bb
