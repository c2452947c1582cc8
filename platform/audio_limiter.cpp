/*
 * Follows the peak frame by frame and gives all channels of a frame one gain, which keeps their
 * balance.
 */
#include "platform/audio_limiter.h"

#include <algorithm>
#include <cmath>

namespace bb {

TPeakLimiter::TPeakLimiter(float ceiling, float releaseSec, int32_t sampleRate)
    : ceiling_(ceiling),
      releaseCoefficient_(float(std::exp(-1.0 / (double(releaseSec) * sampleRate)))) {}

void TPeakLimiter::Process(float* samples, size_t frames, int32_t channels, float inputGain) {
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * size_t(channels);
    float peak = 0;
    for (int32_t c = 0; c < channels; ++c) peak = std::max(peak, std::abs(frame[c] * inputGain));
    // Carried over between calls, so a release continues smoothly across buffers.
    envelope_ = std::max(peak, envelope_ * releaseCoefficient_);
    // With ceiling 0.891, an envelope of 1.782 halves inputGain.
    const float gain = envelope_ > ceiling_ ? inputGain * (ceiling_ / envelope_) : inputGain;
    for (int32_t c = 0; c < channels; ++c)
      frame[c] = std::clamp(frame[c] * gain, -ceiling_, ceiling_);
  }
}

}  // namespace bb
