/*
 * Produces a note sample by sample. Start must come first: it stores the parameters' address and
 * resets the running state, so the parameters have to outlive the note. MixInto then drives
 * everything: it waits out a delay, refreshes the slow-moving controls once per block, and
 * multiplies the filtered oscillator by the envelope. The stage is the shared state that decides
 * what happens next; Release and Cut merely change it, and the fade itself takes place in later
 * MixInto calls.
 */
#include "sound/voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bb {
namespace {

constexpr double kCutSec = 0.004;
// Must not be zero: xorshift would then yield zero for ever.
constexpr uint32_t kNoiseSeed = 0x2545F491u;
// Staying below half the sample rate keeps the argument of tan in UpdateControls under pi/2, where
// tan is finite and positive.
constexpr double kMaxCutoffHz = 0.45 * kSynthRate;

int64_t Frames(double seconds) { return int64_t(std::llround(seconds * kSynthRate)); }

// The band-limiting correction at a waveform step (polyBLEP): takes the harsh aliasing off the
// square and saw edges.
double Blep(double t, double dt) {
  // Just after the step the result climbs from -1 at t = 0 to 0 at t = dt; just before it, the
  // branch below climbs from 0 to 1. Added to a square's rising edge, this puts the sample at t =
  // 0 at 1 - 1 = 0, midway through the jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

int64_t TVoice::LengthFrames(const TVoiceParams& p) {
  // A struck sound (no sustain) ends with its decay.
  if (p.Sustain <= 0) return Frames(p.DelaySec) + Frames(p.AttackSec) + Frames(p.DecaySec) + 1;
  return Frames(p.DelaySec) + Frames(p.AttackSec) + Frames(p.DecaySec) + Frames(p.HoldSec) +
         std::max<int64_t>(1, Frames(p.ReleaseSec));
}

void TVoice::Start(const TVoiceParams& params, double frequencyHz, bool autoRelease) {
  params_ = &params;
  autoRelease_ = autoRelease;
  baseHz_ = frequencyHz;
  // Only auto-released voices observe the delay; a held note begins its attack at once.
  stage_ = params.DelaySec > 0 && autoRelease ? TStage::Delay : TStage::Attack;
  stageFrame_ = 0;
  noteFrame_ = 0;
  level_ = 0;
  phase_ = 0;
  vibratoPhase_ = 0;
  duty_ = params.Duty;
  noise_ = kNoiseSeed;
  noiseLevel_ = 0;
  // Zero makes the first sounding sample call UpdateControls while noteFrame_ is still 0. That
  // call sets the pitch step and the filter coefficients, which are not reset here.
  controlCountdown_ = 0;
  lowPass_ = params.LowPassHz > 0;
  highPass_ = params.HighPassHz > 0;
  lpIc1_ = lpIc2_ = hpState_ = 0;
}

void TVoice::Release() {
  if (stage_ == TStage::Done || stage_ == TStage::Release) return;
  if (stage_ == TStage::Delay) {
    stage_ = TStage::Done;
    return;
  }
  stage_ = TStage::Release;
  stageFrame_ = 0;
  // The step is taken from the current level, so a note let go in mid-attack also fades over the
  // full release time: 0.5 over 100 frames loses 0.005 a sample. The minimum of one frame avoids
  // dividing by zero.
  releaseStep_ = level_ / float(std::max<int64_t>(1, Frames(params_->ReleaseSec)));
}

void TVoice::Cut() {
  if (stage_ == TStage::Done) return;
  if (stage_ == TStage::Delay) {
    stage_ = TStage::Done;
    return;
  }
  stage_ = TStage::Release;
  stageFrame_ = 0;
  // The larger step wins, so a release already faster than the cut is not slowed down.
  releaseStep_ = std::max(releaseStep_, level_ / float(Frames(kCutSec)));
}

void TVoice::UpdateControls() {
  const TVoiceParams& p = *params_;
  const double t = double(noteFrame_) / kSynthRate;
  // Pitch changes are summed in semitones and applied as one factor: a slide of 2 octaves per
  // second gives 6 semitones after 0.25 s, a factor of 2^0.5, about 1.41.
  double semitones = p.SlideOctavesPerSec * t * 12.0;
  if (p.VibratoSemitones > 0)
    semitones += p.VibratoSemitones * std::sin(2 * std::numbers::pi * vibratoPhase_);
  if (!p.ArpeggioSemitones.empty()) {
    // Steps repeat in a circle: with three steps of 0.05 s, t = 0.12 picks index 2 and t = 0.17 is
    // back at index 0.
    const auto step = size_t(t / p.ArpeggioStepSec) % p.ArpeggioSemitones.size();
    semitones += p.ArpeggioSemitones[step];
  }
  const double hz = std::clamp(baseHz_ * std::exp2(semitones / 12.0), 1.0, 4.0 * kSynthRate);
  phaseStep_ = hz / kSynthRate;
  // Advances by a whole block because this runs once per kControlFrames samples; changing how
  // often it is called would change the vibrato's speed.
  vibratoPhase_ = std::fmod(vibratoPhase_ + p.VibratoRateHz * kControlFrames / kSynthRate, 1.0);
  duty_ = std::clamp(p.Duty + p.DutySlidePerSec * t, 0.05, 0.95);

  // The filters' coefficients only when they can have moved (a slide), or at the start.
  if (lowPass_ && (noteFrame_ == 0 || p.LowPassSlideOctavesPerSec != 0)) {
    const double cutoff =
        std::clamp(p.LowPassHz * std::exp2(p.LowPassSlideOctavesPerSec * t), 10.0, kMaxCutoffHz);
    const double g = std::tan(std::numbers::pi * cutoff / kSynthRate);
    // This is the damping: a higher resonance lowers it and sharpens the peak at the cutoff.
    const double k = 1.0 / p.Resonance;
    lpA1_ = float(1.0 / (1.0 + g * (g + k)));
    lpA2_ = float(g * lpA1_);
    lpA3_ = float(g * lpA2_);
  }
  if (highPass_ && noteFrame_ == 0) {
    const double g = std::tan(std::numbers::pi * std::min(p.HighPassHz, kMaxCutoffHz) / kSynthRate);
    hpG_ = float(g / (1.0 + g));
  }
}

float TVoice::Oscillate() {
  const double t = phase_;
  const double dt = std::min(phaseStep_, 0.5);
  double out = 0;
  switch (params_->Wave) {
    case TWave::Square: {
      // The second correction belongs to the falling edge: the phase is shifted so that t = duty_
      // maps to 0, and it is subtracted because the wave drops there.
      out = (t < duty_ ? 1.0 : -1.0) + Blep(t, dt) - Blep(std::fmod(t + 1.0 - duty_, 1.0), dt);
      break;
    }
    case TWave::Saw:
      out = 2.0 * t - 1.0 - Blep(t, dt);
      break;
    case TWave::Sine:
      out = std::sin(2 * std::numbers::pi * t);
      break;
    case TWave::Triangle:
      out = 4.0 * std::abs(t - 0.5) - 1.0;
      break;
    case TWave::Noise:
      out = noiseLevel_;
      break;
  }
  phase_ += phaseStep_;
  if (phase_ >= 1.0) {
    // At high pitches phaseStep_ can exceed 1, so all whole cycles are removed, not just one.
    phase_ -= std::floor(phase_);
    if (params_->Wave == TWave::Noise) {
      // xorshift32: cheap, and the same sequence for every note.
      noise_ ^= noise_ << 13;
      noise_ ^= noise_ >> 17;
      noise_ ^= noise_ << 5;
      noiseLevel_ = float(noise_) / 2147483648.0f - 1.0f;
    }
  }
  return float(out);
}

float TVoice::Envelope() {
  const TVoiceParams& p = *params_;
  ++stageFrame_;
  switch (stage_) {
    case TStage::Attack: {
      const int64_t frames = Frames(p.AttackSec);
      // stageFrame_ was already raised, so a four-frame attack gives 0.25, 0.5, 0.75 and 1.
      level_ = frames > 0 ? std::min(1.0f, float(stageFrame_) / float(frames)) : 1.0f;
      if (stageFrame_ >= frames) stage_ = TStage::Decay, stageFrame_ = 0;
      break;
    }
    case TStage::Decay: {
      const int64_t frames = Frames(p.DecaySec);
      const float done = frames > 0 ? std::min(1.0f, float(stageFrame_) / float(frames)) : 1.0f;
      // A curved fall: most of the drop early, as a struck sound does.
      const float remaining = (1.0f - done) * (1.0f - done);
      // With a sustain of 0.5, halfway through the decay remaining is 0.25 and the level 0.625.
      level_ = float(p.Sustain) + (1.0f - float(p.Sustain)) * remaining;
      if (stageFrame_ >= frames) stage_ = TStage::Hold, stageFrame_ = 0;
      break;
    }
    case TStage::Hold:
      level_ = float(p.Sustain);
      // A struck sound (no sustain) is over at the end of its decay, held or not.
      if (level_ <= 0.0f)
        stage_ = TStage::Done;
      else if (autoRelease_ && stageFrame_ >= Frames(p.HoldSec))
        Release();
      break;
    case TStage::Release:
      level_ = std::max(0.0f, level_ - releaseStep_);
      if (level_ <= 0.0f) stage_ = TStage::Done;
      break;
    case TStage::Delay:
    case TStage::Done:
      break;
  }
  return level_;
}

float TVoice::Filter(float x) {
  if (lowPass_) {
    const float v3 = x - lpIc2_;
    const float v1 = lpA1_ * lpIc1_ + lpA2_ * v3;
    const float v2 = lpIc2_ + lpA2_ * lpIc1_ + lpA3_ * v3;
    // These two values are the filter's memory between samples; they must be updated on each
    // sample, in order, from the old contents.
    lpIc1_ = 2.0f * v1 - lpIc1_;
    lpIc2_ = 2.0f * v2 - lpIc2_;
    x = v2;
  }
  if (highPass_) {
    const float v = (x - hpState_) * hpG_;
    const float low = v + hpState_;
    hpState_ = low + v;
    x -= low;
  }
  return x;
}

void TVoice::MixInto(float* out, size_t frames) {
  // A voice never started has no parameters; its stage is Done, so the loop below does not run
  // either.
  const float volume = params_ ? float(params_->Volume) : 0.0f;
  for (size_t i = 0; i < frames && stage_ != TStage::Done; ++i) {
    if (stage_ == TStage::Delay) {
      // Delay frames leave out untouched and do not advance noteFrame_, so slides and arpeggios
      // count from the first audible sample.
      if (++stageFrame_ >= Frames(params_->DelaySec)) stage_ = TStage::Attack, stageFrame_ = 0;
      continue;
    }
    if (controlCountdown_-- <= 0) {
      UpdateControls();
      controlCountdown_ = kControlFrames - 1;
    }
    const float level = Envelope();
    out[i] += Filter(Oscillate()) * level * volume;
    ++noteFrame_;
  }
}

}  // namespace bb
