// Replay files are shared like levels: a replay either reads, and then writes back to text that
// reads to the same replay, or fails with EReplayError.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"

using namespace bb;

int bb::fuzz::ReplayOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TReplay replay;
  const bool ok = fuzz::GameErrorsOnly(
      [&] { replay = ParseReplay(text, "match.replay"); },
      [&](const Exception& error) {
        fuzz::RequireClass(error, {"EReplayError"});
        fuzz::Require(std::string_view(error.what()).starts_with("match.replay:"),
                      "error without its source");
      });
  if (!ok) return 0;
  fuzz::GameErrorsOnly(
      [&] {
        fuzz::Require(ParseReplay(FormatReplay(replay), "again") == replay,
                      "written replay reads to another");
      },
      [&](const Exception& error) {
        fuzz::Fault(std::string("a written replay does not read: ") + error.what());
      });
  return 0;
}

BB_FUZZ_TARGET(fuzz::ReplayOneInput)
