/*
 * Sample numbers come from a running count, so Play checks a number against that count alone;
 * audio data is dropped.
 */
#include "platform/audio_device.h"

namespace bb {

int32_t TSilentAudioDevice::AddSample(std::span<const float>) { return samples_++; }

void TSilentAudioDevice::Play(int32_t sample, float, int32_t) {
  if (sample >= 0 && sample < samples_) played_.push_back(sample);
}

void TSilentAudioDevice::SetMusic(std::unique_ptr<IAudioStream> music) {
  music_ = std::move(music);
}

}  // namespace bb
