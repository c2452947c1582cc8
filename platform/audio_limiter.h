#pragma once
// The last stage of the output: a peak limiter, so that a chain of explosions on top of the
// music gets louder only up to a ceiling and never clips. The gain drops at once to what the
// loudest sample needs and recovers smoothly over the release time.
#include <cstddef>
#include <cstdint>

namespace bb {

class TPeakLimiter {
 public:
  // ceiling: the highest output level (1 dB under full scale by default).
  explicit TPeakLimiter(float ceiling = 0.891f, float releaseSec = 0.12f,
                        int32_t sampleRate = 44100);

  // Multiplies the interleaved frames in place by inputGain, then limits them: no output
  // sample is beyond the ceiling.
  void Process(float* samples, size_t frames, int32_t channels, float inputGain);

  float Ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  float releaseCoefficient_;
  float envelope_ = 0;  // the followed peak, never under the current sample's
};

}  // namespace bb
