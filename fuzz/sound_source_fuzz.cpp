// Sound sources are text that anyone edits: read as an effect and as a song, a source either
// reads or fails with ESoundSourceError "<source>:<line>: <fault>"; an effect that reads renders
// finite samples under its peak, a song that reads streams finite samples.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "sound/effect.h"
#include "sound/music_stream.h"
#include "sound/song.h"

using namespace bb;

namespace {

constexpr std::string_view kName = "fuzz.txt";

void RequireNamesItsPlace(const Exception& error) {
  fuzz::RequireClass(error, {"ESoundSourceError"});
  const std::string_view message = error.what();
  fuzz::Require(message.starts_with(std::string(kName) + ":"), "error without its source name");
  const size_t colon = message.find(": ");
  fuzz::Require(colon != std::string_view::npos && colon > kName.size() + 1,
                "error without its line");
  for (char c : message.substr(kName.size() + 1, colon - kName.size() - 1))
    fuzz::Require(c >= '0' && c <= '9', "error without its line");
}

void RequireFinite(const std::vector<float>& samples, float limit, const char* what) {
  for (float s : samples) fuzz::Require(std::isfinite(s) && std::abs(s) <= limit, what);
}

}  // namespace

int bb::fuzz::SoundSourceOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TEffectSource effect;
  if (fuzz::GameErrorsOnly([&] { effect = ParseEffect(text, kName); }, RequireNamesItsPlace))
    RequireFinite(RenderEffect(effect), kEffectPeak * 1.0001f, "effect sample out of range");

  std::shared_ptr<const TSong> song;
  if (fuzz::GameErrorsOnly([&] { song = std::make_shared<const TSong>(ParseSong(text, kName)); },
                           RequireNamesItsPlace)) {
    // A second of music, in uneven blocks. Instruments alone can reach 16 x full scale.
    std::vector<float> samples(kSynthRate);
    TMusicStream stream(song);
    for (size_t at = 0; at < samples.size(); at += 997)
      stream.Render(samples.data() + at, std::min<size_t>(997, samples.size() - at));
    RequireFinite(samples, 64.0f, "music sample not finite");
  }
  return 0;
}

BB_FUZZ_TARGET(fuzz::SoundSourceOneInput)
