#pragma once
// One synthesizer voice's settings, as a [layer] of an effect or an [instrument] of a song sets
// them. Keys (times in seconds, frequencies in Hz; every key may be left out):
//
//   wave = square | saw | sine | triangle | noise        (square)
//   frequency = 440        the start pitch; or note = A4 (an effect's layer; a song's notes
//                          set the pitch of an instrument)
//   slide = -1.5           pitch slide in octaves per second (negative falls)
//   vibrato-depth = 0.3    vibrato in semitones, at vibrato-rate = 6 (Hz)
//   arpeggio = 0 4 7       semitone steps cycled every arpeggio-step seconds (0.06)
//   duty = 0.5             a square wave's high part of the cycle (0.05 .. 0.95), and
//   duty-slide = 0         its change per second
//   attack = 0.005  decay = 0.1  sustain = 0.5  hold = 0.1  release = 0.1
//                          the envelope: rises over attack to full, falls over decay to the
//                          sustain level, holds it (an effect: for hold; a note: until released)
//                          and falls to silence over release
//   low-pass = 8000        cutoff of a 12 dB/octave low-pass (0: none), moved by
//   low-pass-slide = 0     octaves per second; resonance = 0.7 (0.5 .. 8) is its Q
//   high-pass = 0          cutoff of a 6 dB/octave high-pass (0: none)
//   volume = 0.5           the voice's level (0 .. 1)
//   delay = 0              an effect layer starts this late
//
// Noise is a new random level every cycle of the pitch, so its frequency sets its colour (the
// old consoles' noise channel); its sequence restarts with each note, so a sound is the same
// every time.
#include <cstdint>
#include <string>
#include <vector>

#include "sound/source_text.h"

namespace bb {

inline constexpr int32_t kSynthRate = 44100;

enum class TWave { Square, Saw, Sine, Triangle, Noise };

struct TVoiceParams {
  TWave Wave = TWave::Square;
  double FrequencyHz = 440;
  double SlideOctavesPerSec = 0;
  double VibratoSemitones = 0;
  double VibratoRateHz = 6;
  std::vector<double> ArpeggioSemitones;
  double ArpeggioStepSec = 0.06;
  double Duty = 0.5;
  double DutySlidePerSec = 0;
  double AttackSec = 0.005;
  double DecaySec = 0.1;
  double Sustain = 0.5;
  double HoldSec = 0.1;
  double ReleaseSec = 0.1;
  double LowPassHz = 0;
  double LowPassSlideOctavesPerSec = 0;
  double Resonance = 0.7071;
  double HighPassHz = 0;
  double Volume = 0.5;
  double DelaySec = 0;
};

// Applies every entry of a section to params. allowPitch: whether frequency/note are accepted
// (a song's instruments take their pitch from the notes). ESoundSourceError on an unknown key
// or a bad value.
void ApplyVoiceEntries(const TSourceText& source, const TSourceSection& section, bool allowPitch,
                       TVoiceParams& params);

// A note name ("C4", "F#3", "Bb5"; octave 0 .. 9, A4 = 440 Hz) as a frequency; false when the
// text is not one.
bool ParseNoteName(const std::string& text, double& frequencyHz);

}  // namespace bb
