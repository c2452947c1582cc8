#pragma once
// Sound effects: one source file per effect, rendered once into a mono sample.
//
//   ; explosion: a low thump under a falling burst of noise
//   voices = 3          ; at most this many of it sound at once (1 .. 16, default 2)
//   volume = 1          ; the whole effect's level (0 .. 1, default 1)
//   drive = 2           ; soft saturation of the sum (0 .. 10, default 0: none): louder body
//                       ; under the same peak, the punch of an overdriven console
//   [layer]             ; one or more layers, each a synthesizer voice (see voice_params.h)
//   wave = noise
//   ...
//
// The layers sound together from the effect's start (each after its own delay); the effect
// lasts until the last one is silent. Its peak is held under full scale: a louder sum is scaled
// down whole.
#include <cstdint>
#include <string_view>
#include <vector>

#include "sound/voice_params.h"

namespace bb {

// The highest sample of a rendered effect: 1 dB under full scale.
inline constexpr float kEffectPeak = 0.891f;
// The longest effect, in seconds.
inline constexpr double kMaxEffectSec = 6.0;

struct TEffectSource {
  int32_t Voices = 2;
  double Volume = 1.0;
  double Drive = 0.0;
  std::vector<TVoiceParams> Layers;
};

// Reads an effect source; sourceName labels errors. ESoundSourceError on any fault.
TEffectSource ParseEffect(std::string_view text, std::string_view sourceName);

// The effect as mono samples at kSynthRate, in -kEffectPeak .. kEffectPeak. The same source
// always gives the same samples.
std::vector<float> RenderEffect(const TEffectSource& effect);

}  // namespace bb
