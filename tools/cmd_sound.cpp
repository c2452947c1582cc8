// sound render / sound check / sound find: an effect or music source as a WAV file to listen
// to while tuning it, the build's check of every source, and an effect looked for in a
// recording of the game's output.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/files.h"
#include "sound/effect.h"
#include "sound/music_stream.h"
#include "sound/song.h"
#include "sound/sound_library.h"
#include "sound/wav_writer.h"
#include "tools/commands.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

struct TRendered {
  std::string Kind;
  std::vector<float> Samples;
  int64_t LoopStartFrame = -1;  // music: where the loop starts
};

// An effect source has [layer] sections; anything else is read as a song, so that the error
// a broken source gets is the song reader's when it has no layer.
bool IsEffectSource(std::string_view text, const std::string& name) {
  const TSourceText source = ReadSourceText(text, name);
  return std::any_of(source.Sections.begin(), source.Sections.end(),
                     [](const TSourceSection& s) { return s.Kind == "layer"; });
}

TRendered Render(const std::string& path, int32_t loops) {
  const std::vector<uint8_t> bytes = files::ReadAll(path, kMaxSoundSourceBytes);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string name = files::Path(path).filename().string();
  if (IsEffectSource(text, name)) return {"effect", RenderEffect(ParseEffect(text, name))};
  auto song = std::make_shared<const TSong>(ParseSong(text, name));
  TRendered rendered{"music",
                     std::vector<float>(size_t(song->IntroFrames() + loops * song->LoopFrames())),
                     song->IntroFrames()};
  TMusicStream stream(song);
  stream.Render(rendered.Samples.data(), rendered.Samples.size());
  return rendered;
}

void Describe(const TRendered& rendered, std::ostream& out) {
  float peak = 0;
  for (float s : rendered.Samples) peak = std::max(peak, std::abs(s));
  nlohmann::ordered_json json = {
      {"kind", rendered.Kind},
      {"frames", rendered.Samples.size()},
      {"seconds", std::round(double(rendered.Samples.size()) / kSynthRate * 1000) / 1000},
      {"peak", std::round(double(peak) * 1000) / 1000}};
  if (rendered.LoopStartFrame >= 0) json["loop_start_frame"] = rendered.LoopStartFrame;
  out << json.dump(2) << "\n";
}

int32_t Loops(const TArgs& args) {
  const auto values = args.Values("--loops");
  const int32_t loops = values.empty() ? 2 : ParseIntArgument(values.back(), "--loops");
  if (loops < 1 || loops > 16) throw TUsageError("--loops must be 1 .. 16");
  return loops;
}

void RunRender(const TArgs& args, std::ostream& out) {
  const TRendered rendered = Render(args.Positional[0], Loops(args));
  WriteFileReplacing(args.Positional[1], EncodeWav(rendered.Samples, 1, kSynthRate));
  Describe(rendered, out);
}

void RunCheck(const TArgs& args, std::ostream& out) {
  Describe(Render(args.Positional[0], 1), out);
}

// The dot product of a recording's window with a sound, in eight running sums that the compiler
// can keep in vector registers (one sum would be a chain of dependent additions).
double Dot(const float* window, const std::vector<float>& sound) {
  float sums[8] = {};
  size_t i = 0;
  for (; i + 8 <= sound.size(); i += 8)
    for (size_t k = 0; k < 8; ++k) sums[k] += window[i + k] * sound[i + k];
  double dot = 0;
  for (; i < sound.size(); ++i) dot += double(window[i]) * sound[i];
  for (float sum : sums) dot += sum;
  return dot;
}

// Where an effect sounds in a recording of the game's output (SDL's disk driver writes the
// device's 32-bit float stereo at kAudioRate): the best normalized correlation of the effect's
// opening with the recording, mixed down to mono. The effect's sound is the same every time,
// so it stands out of the music and the other effects under it.
void RunFind(const TArgs& args, std::ostream& out) {
  const std::vector<uint8_t> raw = files::ReadAll(args.Positional[0], kMaxToolInputBytes);
  std::vector<float> mono(raw.size() / (2 * sizeof(float)));
  for (size_t i = 0; i < mono.size(); ++i) {
    float frame[2];
    std::memcpy(frame, raw.data() + i * sizeof(frame), sizeof(frame));
    mono[i] = 0.5f * (frame[0] + frame[1]);
  }
  const TRendered effect = Render(args.Positional[1], 1);
  // The first half second: long enough that the effect's own shape outweighs whatever starts
  // with it (boxes breaking with the explosion, a note of the music).
  const std::vector<float> opening(
      effect.Samples.begin(),
      effect.Samples.begin() + long(std::min<size_t>(effect.Samples.size(), kSynthRate / 2)));
  double openingEnergy = 0;
  for (float s : opening) openingEnergy += double(s) * s;
  // The correlation at every offset, then the best one and the best of the rest of the
  // recording, a second or more away from it: a sound that is really there stands well above
  // what the music and the other effects reach by chance.
  std::vector<float> correlations(
      mono.size() >= opening.size() ? mono.size() - opening.size() + 1 : 0, 0.0f);
  if (!correlations.empty() && openingEnergy > 0) {
    // Running energy of the recording's window.
    double windowEnergy = 0;
    for (size_t i = 0; i < opening.size(); ++i) windowEnergy += double(mono[i]) * mono[i];
    for (size_t at = 0; at < correlations.size(); ++at) {
      if (at > 0) {
        windowEnergy += double(mono[at + opening.size() - 1]) * mono[at + opening.size() - 1];
        windowEnergy -= double(mono[at - 1]) * mono[at - 1];
      }
      if (windowEnergy < 1e-6 * openingEnergy) continue;
      correlations[at] =
          float(Dot(&mono[at], opening) / std::sqrt(std::max(windowEnergy, 1e-12) * openingEnergy));
    }
  }
  const auto bestIt = std::max_element(correlations.begin(), correlations.end());
  const size_t bestAt = bestIt == correlations.end() ? 0 : size_t(bestIt - correlations.begin());
  const double best = bestIt == correlations.end() ? 0 : std::max(0.0f, *bestIt);
  double elsewhere = 0;
  for (size_t at = 0; at < correlations.size(); ++at)
    if (at + kSynthRate <= bestAt || at >= bestAt + kSynthRate)
      elsewhere = std::max(elsewhere, double(correlations[at]));
  const auto rounded = [](double value) { return std::round(value * 1000) / 1000; };
  nlohmann::ordered_json json = {{"correlation", rounded(best)},
                                 {"at_seconds", rounded(double(bestAt) / kSynthRate)},
                                 {"elsewhere", rounded(elsewhere)},
                                 {"recording_seconds", rounded(double(mono.size()) / kSynthRate)}};
  out << json.dump(2) << "\n";
}

const TRegisterCommand kRender(
    {"sound render", "SRC OUT.wav [--loops N]", 2, {}, RunRender, {"--loops"}});
const TRegisterCommand kCheck({"sound check", "SRC", 1, {}, RunCheck});
const TRegisterCommand kFind({"sound find", "RECORDING.raw EFFECT_SRC", 2, {}, RunFind});

}  // namespace

}  // namespace bb::tool
