/*
 * Turns an effect's source text into synthesizer voices and renders them to one block of samples.
 * ParseEffect takes the whole effect's values from the first section and one layer from each later
 * section, checking every layer's length. RenderEffect mixes the layers, then applies drive,
 * volume and the peak limit in that order.
 */
#include "sound/effect.h"

#include <algorithm>
#include <cmath>

#include "sound/voice.h"

namespace bb {

TEffectSource ParseEffect(std::string_view text, std::string_view sourceName) {
  const TSourceText source = ReadSourceText(text, sourceName);
  TEffectSource effect;
  const TSourceSection& top = source.Sections.front();
  for (const TSourceEntry& entry : top.Entries) {
    if (entry.Key == "voices")
      effect.Voices = int32_t(ParseSourceNumber(source, entry, 1, 16));
    else if (entry.Key == "volume")
      effect.Volume = ParseSourceNumber(source, entry, 0, 1);
    else if (entry.Key == "drive")
      effect.Drive = ParseSourceNumber(source, entry, 0, 10);
    else
      source.Fail(entry.Line, "unknown key '" + entry.Key +
                                  "' (before the first [layer]: voices, volume, drive)");
  }
  if (!top.Rows.empty()) source.Fail(top.Rows.front().Line, "an effect has no row lines");
  for (size_t i = 1; i < source.Sections.size(); ++i) {
    const TSourceSection& section = source.Sections[i];
    if (section.Kind != "layer" || !section.Name.empty())
      source.Fail(section.Line, "an effect has only [layer] sections");
    if (!section.Rows.empty()) source.Fail(section.Rows.front().Line, "an effect has no row lines");
    TVoiceParams& layer = effect.Layers.emplace_back();
    ApplyVoiceEntries(source, section, true, layer);
    if (double(TVoice::LengthFrames(layer)) / kSynthRate > kMaxEffectSec)
      source.Fail(section.Line, "the layer lasts longer than the longest effect (6 s)");
  }
  if (effect.Layers.empty())
    source.Fail(int32_t(std::count(text.begin(), text.end(), '\n')) + 1,
                "an effect needs at least one [layer]");
  // Section 0 is the top part and layers start at 1, so section 9 is the ninth layer, the first
  // one too many.
  if (effect.Layers.size() > 8)
    source.Fail(source.Sections[9].Line, "an effect has at most 8 layers");
  return effect;
}

std::vector<float> RenderEffect(const TEffectSource& effect) {
  int64_t frames = 0;
  for (const TVoiceParams& layer : effect.Layers)
    frames = std::max(frames, TVoice::LengthFrames(layer));
  // As long as the longest layer and silent at first, since the layers are summed into it.
  std::vector<float> samples(size_t(frames), 0.0f);
  for (const TVoiceParams& layer : effect.Layers) {
    TVoice voice;
    voice.Start(layer, layer.FrequencyHz, true);
    voice.MixInto(samples.data(), samples.size());
  }
  const float drive = float(effect.Drive);
  // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples rise: with drive 2, 0.5
  // becomes about 0.79. Drive 0 is left out because it would divide by zero.
  const float driveScale = drive > 0 ? 1.0f / std::tanh(drive) : 1.0f;
  float peak = 0;
  for (float& s : samples) {
    if (drive > 0) s = std::tanh(drive * s) * driveScale;
    s *= float(effect.Volume);
    peak = std::max(peak, std::abs(s));
  }
  if (peak > kEffectPeak)
    for (float& s : samples) s *= kEffectPeak / peak;
  return samples;
}

}  // namespace bb
