// sound render / sound check: an effect or music source as a WAV file to listen to while
// tuning it, and the build's check of every source.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "sound/effect.h"
#include "sound/music_stream.h"
#include "sound/song.h"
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
  const std::vector<uint8_t> bytes = files::ReadAll(path);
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

const TRegisterCommand kRender(
    {"sound render", "SRC OUT.wav [--loops N]", 2, {}, RunRender, {"--loops"}});
const TRegisterCommand kCheck({"sound check", "SRC", 1, {}, RunCheck});

}  // namespace

}  // namespace bb::tool
