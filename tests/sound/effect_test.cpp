// The effect synthesizer on the game's own sources and on small ones written here: each lasts
// as long as it should, is heard, stays under full scale and comes out the same every time.
#include "sound/effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files.h"
#include "sound/sound_library.h"

namespace bb {
namespace {

std::string ReadSource(const std::string& relative) {
  // The path starts at the source folder fixed when the test is built, so the working directory
  // does not matter. The size limit makes an oversized source fail here too.
  const auto bytes =
      files::ReadAll(std::string(BB_SOURCE_DIR) + "/" + relative, kMaxSoundSourceBytes);
  return {bytes.begin(), bytes.end()};
}

// The root of the mean square, a measure of loudness over the whole effect. Samples are widened
// before squaring to keep the long sum precise, and an empty effect gives 0 instead of dividing by
// zero.
double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// The largest distance from zero on either side. A NaN never compares as larger, so it slips
// through unseen; a test that must rule it out has to check for finite samples itself.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

struct TEffectCase {
  // Also the source's file name under assets/sounds, without the ".txt".
  const char* Name;
  double MinSec, MaxSec;  // how long the effect may last
};

// Each game event's sound: short enough not to blur into the next, long enough to be heard.
const TEffectCase kGameEffects[] = {
    {"bomb-laid", 0.05, 0.3},
    {"explosion", 0.4, 1.2},
    {"box-broken", 0.06, 0.4},
    {"powerup-appear", 0.1, 0.5},
    {"powerup-taken", 0.1, 0.5},
    {"powerup-taken-1", 0.1, 0.5},
    {"powerup-taken-2", 0.1, 0.5},
    {"powerup-taken-3", 0.1, 0.5},
    {"hit", 0.1, 0.5},
    {"defeat", 0.5, 2.0},
    {"result", 0.6, 2.5},
    {"typing", 0.005, 0.06},
    {"list-click", 0.02, 0.15},
    {"start-click", 0.1, 0.5},
    {"powerup-taken-4", 0.1, 0.5},
    {"powerup-taken-5", 0.1, 0.5},
    {"powerup-taken-6", 0.1, 0.5},
    {"powerup-taken-7", 0.1, 0.5},
    {"powerup-taken-8", 0.1, 0.5},
    {"kick", 0.1, 0.4},
    {"remote", 0.05, 0.2},
    {"shield-broken", 0.1, 0.4},
    {"infected", 0.1, 0.5},
    {"sudden-death", 0.5, 1.5},
    {"block-dropped", 0.05, 0.3},
};

TEST(EffectTest, EveryGameEffectLastsItsTimeIsHeardAndNeverClips) {
  for (const TEffectCase& c : kGameEffects) {
    // Names the effect in any failure below, as one test walks through the whole table.
    SCOPED_TRACE(c.Name);
    const std::string file = std::string(c.Name) + ".txt";
    const std::string text = ReadSource("assets/sounds/" + file);
    const std::vector<float> first = RenderEffect(ParseEffect(text, file));
    // There is one sample per frame, so the count over the rate is the length: half the rate's
    // worth of samples lasts 0.5 s.
    const double seconds = double(first.size()) / kSynthRate;
    EXPECT_GE(seconds, c.MinSec);
    EXPECT_LE(seconds, c.MaxSec);
    EXPECT_GT(Rms(first), 0.05);
    // The small allowance is for float rounding only.
    EXPECT_LE(Peak(first), kEffectPeak + 1e-6f);
    // The source is parsed and rendered afresh, and the samples are compared bit for bit in
    // effect, so noise has to begin from the same state on each run.
    EXPECT_EQ(RenderEffect(ParseEffect(text, file)), first)
        << "the same source must give the same samples";
  }
}

TEST(EffectTest, EveryWaveAndFilterStaysBoundedAndAudible) {
  // Settings at their edges: the loudest layers summed, a resonant sweep, a pitch sliding out
  // of hearing, noise above the sample rate.
  const char* sources[] = {
      "[layer]\nwave = square\nvolume = 1\n[layer]\nwave = saw\nvolume = 1\n[layer]\nwave = "
      "sine\nvolume = 1\n",
      "drive = 10\n[layer]\nwave = saw\nfrequency = 55\nlow-pass = 200\nlow-pass-slide = "
      "8\nresonance = 8\nvolume = 1\n",
      "[layer]\nwave = triangle\nfrequency = 8000\nslide = 20\nhold = 0.5\n",
      "[layer]\nwave = noise\nfrequency = 20000\nhigh-pass = 19000\nvolume = 1\n",
      "[layer]\nwave = square\nduty = 0.05\nduty-slide = 10\nvibrato-depth = 12\nvibrato-rate = "
      "100\n"
      "arpeggio = 0 48 -48\narpeggio-step = 0.005\n",
  };
  for (const char* text : sources) {
    SCOPED_TRACE(text);
    const auto samples = RenderEffect(ParseEffect(text, "edge.txt"));
    EXPECT_LE(Peak(samples), kEffectPeak + 1e-6f);
    // The bar is far below the 0.05 asked of the game's effects, because a pitch that slides away
    // or a high filter may leave little sound.
    EXPECT_GT(Rms(samples), 0.001);
    // Peak cannot see a NaN, hence this check. The assertion ends the test at the first bad sample
    // instead of reporting thousands.
    for (float s : samples) ASSERT_TRUE(std::isfinite(s));
  }
}

TEST(EffectTest, LayersStartAfterTheirDelayAndTheEffectEndsWithTheLast) {
  const auto samples = RenderEffect(ParseEffect(
      "[layer]\nwave = sine\nvolume = 1\ndelay = 0.1\nattack = 0\ndecay = 0.05\nsustain = 0\n",
      "delay.txt"));
  // The number of silent frames in front of the layer, with any fraction cut off.
  const size_t delayFrames = size_t(0.1 * kSynthRate);
  // Must come before the two ranges below, which would otherwise reach past the end.
  ASSERT_GT(samples.size(), delayFrames);
  // Exactly zero, not merely quiet: nothing may sound before the delay is over.
  EXPECT_EQ(Peak({samples.begin(), samples.begin() + long(delayFrames)}), 0.0f);
  EXPECT_GT(Peak({samples.begin() + long(delayFrames), samples.end()}), 0.5f);
  // A delay of 0.1 s and a decay of 0.05 s down to a sustain of 0 make 0.15 s, with one
  // millisecond to spare either way.
  EXPECT_NEAR(double(samples.size()) / kSynthRate, 0.15, 0.001);
}

TEST(EffectTest, BadSourcesGetAnErrorNamingTheFileAndLine) {
  struct TCase {
    const char* Text;
    // A part the error's text must contain; more may stand around it.
    const char* Message;
  };
  const TCase cases[] = {
      {"voices = 3\n", "bad.txt:2: an effect needs at least one [layer]"},
      {"[layer]\nwave = sawtooth\n", "bad.txt:2: unknown wave 'sawtooth'"},
      {"[layer]\nfrequency = fast\n", "bad.txt:2: 'frequency' needs a number, not 'fast'"},
      {"[layer]\nvolume = 2\n", "bad.txt:2: 'volume' must lie in 0 .. 1, not 2"},
      {"[layer]\nnote = H4\n", "bad.txt:2: 'H4' is not a note"},
      {"[layer]\nnote = C4\nfrequency = 100\n", "bad.txt:3: give either 'frequency' or 'note'"},
      {"[layer]\nwobble = 1\n", "bad.txt:2: unknown key 'wobble'"},
      {"[layer]\nwave = sine\nwave = saw\n", "bad.txt:3: 'wave' given twice (first on line 2)"},
      {"colour = red\n[layer]\n", "bad.txt:1: unknown key 'colour'"},
      {"[layer\n", "bad.txt:1: section header without its closing ']'"},
      {"[pattern a]\n", "bad.txt:1: an effect has only [layer] sections"},
      {"[layer]\nC4 D4\n", "bad.txt:2: expected 'key = value'"},
      {"[layer]\nhold = 9\n", "bad.txt:1: the layer lasts longer than the longest effect"},
      {"[layer]\nwave = sine\x01\n", "bad.txt:2: control character"},
      {"[layer]\nduty =\n", "bad.txt:2: 'duty' has no value"},
      {"voices = 0\n[layer]\n", "bad.txt:1: 'voices' must lie in 1 .. 16, not 0"},
      {"[layer]\nfrequency = nan\n", "bad.txt:2: 'frequency' needs a number, not 'nan'"},
  };
  for (const TCase& c : cases) {
    try {
      ParseEffect(c.Text, "bad.txt");
      // Reached only when nothing was thrown; without it an accepted bad source would pass.
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const ESoundSourceError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos)
          << "got: " << error.what() << "\nwanted: " << c.Message;
    }
  }
}

}  // namespace
}  // namespace bb
