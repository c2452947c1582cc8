/*
 * Fills a voice's parameters from the entries of one section. ApplyVoiceEntries builds a table
 * from key to setter, then walks the entries in text order and lets each setter parse, check and
 * store its value. Keys that are absent leave their fields as the caller set them, so defaults
 * come from the object passed in. A fault throws, and fields set by earlier entries stay changed.
 */
#include "sound/voice_params.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace bb {
namespace {

constexpr double kMaxTimeSec = 10;
constexpr double kMaxFrequencyHz = 20000;

TWave ParseWave(const TSourceText& source, const TSourceEntry& entry) {
  // The match is exact, so "Square" is refused.
  static const std::map<std::string, TWave> kWaves = {{"square", TWave::Square},
                                                      {"saw", TWave::Saw},
                                                      {"sine", TWave::Sine},
                                                      {"triangle", TWave::Triangle},
                                                      {"noise", TWave::Noise}};
  const auto found = kWaves.find(entry.Value);
  if (found == kWaves.end())
    source.Fail(entry.Line,
                "unknown wave '" + entry.Value + "' (square, saw, sine, triangle or noise)");
  return found->second;
}

std::vector<double> ParseArpeggio(const TSourceText& source, const TSourceEntry& entry) {
  std::vector<double> steps;
  std::istringstream in(entry.Value);
  for (std::string word; in >> word;)
    steps.push_back(ParseSourceNumber(source, {entry.Key, word, entry.Line}, -48, 48));
  if (steps.size() > 16) source.Fail(entry.Line, "'arpeggio' has at most 16 steps");
  return steps;
}

}  // namespace

bool ParseNoteName(const std::string& text, double& frequencyHz) {
  // The table is indexed from A, but its values count from C, where an octave's numbering begins.
  static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text.size() > 3) return false;
  const char letter = char(std::toupper(static_cast<unsigned char>(text[0])));
  // This check also keeps the table index below within its seven entries.
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kSemitoneOfLetter[letter - 'A'];
  size_t at = 1;
  // The middle character must be '#' or a lower-case 'b', while the letter may be of either case:
  // "bb5" reads as B flat 5.
  if (text.size() == 3) {
    if (text[1] == '#')
      ++semitone;
    else if (text[1] == 'b')
      --semitone;
    else
      return false;
    at = 2;
  }
  if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  const int octave = text[at] - '0';
  // A4 gives 12 * 5 + 9 = 69 and so exactly 440 Hz; C4 gives 60, about 261.6 Hz. An accidental may
  // cross the octave: Cb4 gives 59, the same as B3.
  const int midi = 12 * (octave + 1) + semitone;
  frequencyHz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

void ApplyVoiceEntries(const TSourceText& source, const TSourceSection& section, bool allowPitch,
                       TVoiceParams& p) {
  using TSetter = std::function<void(const TSourceEntry&)>;
  // The setter refers to the field itself, not a copy, so it must not outlive p or source; the
  // table is local to this call.
  auto number = [&](double& field, double low, double high) {
    return TSetter([&source, &field, low, high](const TSourceEntry& e) {
      field = ParseSourceNumber(source, e, low, high);
    });
  };
  // Some limits protect the synthesis: resonance and arpeggio-step are divisors in
  // TVoice::UpdateControls and so stay above zero. A low-pass or high-pass of 0 turns that filter
  // off.
  std::map<std::string, TSetter> setters = {
      {"wave", [&](const TSourceEntry& e) { p.Wave = ParseWave(source, e); }},
      {"slide", number(p.SlideOctavesPerSec, -64, 64)},
      {"vibrato-depth", number(p.VibratoSemitones, 0, 12)},
      {"vibrato-rate", number(p.VibratoRateHz, 0, 100)},
      {"arpeggio", [&](const TSourceEntry& e) { p.ArpeggioSemitones = ParseArpeggio(source, e); }},
      {"arpeggio-step", number(p.ArpeggioStepSec, 0.005, 1)},
      {"duty", number(p.Duty, 0.05, 0.95)},
      {"duty-slide", number(p.DutySlidePerSec, -10, 10)},
      {"attack", number(p.AttackSec, 0, kMaxTimeSec)},
      {"decay", number(p.DecaySec, 0, kMaxTimeSec)},
      {"sustain", number(p.Sustain, 0, 1)},
      {"hold", number(p.HoldSec, 0, kMaxTimeSec)},
      {"release", number(p.ReleaseSec, 0, kMaxTimeSec)},
      {"low-pass", number(p.LowPassHz, 0, kMaxFrequencyHz)},
      {"low-pass-slide", number(p.LowPassSlideOctavesPerSec, -64, 64)},
      {"resonance", number(p.Resonance, 0.5, 8)},
      {"high-pass", number(p.HighPassHz, 0, kMaxFrequencyHz)},
      {"volume", number(p.Volume, 0, 1)},
      {"delay", number(p.DelaySec, 0, kMaxTimeSec)},
  };
  // Where pitch is not allowed, the two keys are missing from the table and are reported as
  // unknown.
  if (allowPitch) {
    setters["frequency"] = number(p.FrequencyHz, 1, kMaxFrequencyHz);
    setters["note"] = [&](const TSourceEntry& e) {
      if (!ParseNoteName(e.Value, p.FrequencyHz))
        source.Fail(e.Line, "'" + e.Value + "' is not a note (like C4, F#3 or Bb5)");
    };
  }
  bool pitchGiven = false;
  for (const TSourceEntry& entry : section.Entries) {
    const auto setter = setters.find(entry.Key);
    if (setter == setters.end()) source.Fail(entry.Line, "unknown key '" + entry.Key + "'");
    if (entry.Key == "frequency" || entry.Key == "note") {
      // The source reader already refuses the same key twice in a section; this catches one of
      // each, since both write FrequencyHz and the later would silently win.
      if (pitchGiven) source.Fail(entry.Line, "give either 'frequency' or 'note', not both");
      pitchGiven = true;
    }
    setter->second(entry);
  }
}

}  // namespace bb
