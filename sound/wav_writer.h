#pragma once
// WAV files of rendered sound, for listening while tuning a source: 16-bit PCM.
#include <cstdint>
#include <span>
#include <vector>

namespace bb {

// The bytes of a 16-bit PCM WAV file holding samples (interleaved when channels > 1) at
// sampleRate. Samples beyond -1 .. 1 are clipped to full scale.
std::vector<uint8_t> EncodeWav(std::span<const float> samples, int32_t channels,
                               int32_t sampleRate);

}  // namespace bb
