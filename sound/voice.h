#pragma once
// One synthesizer voice: an oscillator (square, saw, sine, triangle or noise) under an envelope,
// with pitch slide, vibrato, arpeggio, duty slide and a low-pass and high-pass filter. Effects
// render a voice per layer from start to silence; the music keeps one or two per channel and
// holds their notes until released. Pitch, duty and filter settings move at a control rate
// (every kControlFrames samples): smooth to the ear and a fraction of the cost.
#include <cstddef>
#include <cstdint>

#include "sound/voice_params.h"

namespace bb {

class TVoice {
 public:
  static constexpr int32_t kControlFrames = 32;

  // Starts a note at frequencyHz. autoRelease: the envelope releases by itself after its hold
  // time (an effect); else the note sustains until Release. The voice keeps a pointer to params.
  void Start(const TVoiceParams& params, double frequencyHz, bool autoRelease);
  // Lets the note fall silent over its release time.
  void Release();
  // Fades the note out within a few milliseconds: a new note on its channel takes over
  // without a click.
  void Cut();
  // True until the envelope has fallen silent.
  bool Active() const { return stage_ != TStage::Done; }
  // Adds the voice's next frames onto out.
  void MixInto(float* out, size_t frames);

  // Samples from the start of an auto-released voice to silence, its delay included.
  static int64_t LengthFrames(const TVoiceParams& params);

 private:
  enum class TStage { Delay, Attack, Decay, Hold, Release, Done };
  void UpdateControls();
  float Oscillate();
  float Envelope();
  float Filter(float x);

  const TVoiceParams* params_ = nullptr;
  TStage stage_ = TStage::Done;
  bool autoRelease_ = false;
  double baseHz_ = 440;
  int64_t stageFrame_ = 0;  // samples spent in the current stage
  int64_t noteFrame_ = 0;   // samples since the note sounded (after its delay)
  float level_ = 0;         // envelope level
  float releaseStep_ = 0;   // level lost per sample while releasing
  double phase_ = 0;
  double phaseStep_ = 0;
  double vibratoPhase_ = 0;
  double duty_ = 0.5;
  uint32_t noise_ = 1;
  float noiseLevel_ = 0;
  int32_t controlCountdown_ = 0;
  // Low-pass state (a state-variable filter) and its coefficients; high-pass state.
  bool lowPass_ = false, highPass_ = false;
  float lpA1_ = 0, lpA2_ = 0, lpA3_ = 0, lpIc1_ = 0, lpIc2_ = 0;
  float hpG_ = 0, hpState_ = 0;
};

}  // namespace bb
