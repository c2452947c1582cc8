// The simulator's input scripts ("<frame> down|up <key>" lines) are written by hand and shared:
// a script either reads into events in frame order or fails with EScriptError naming the line.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"

using namespace bb;

int bb::fuzz::SimScriptOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<TKeyEvent> events;
  const bool ok = fuzz::GameErrorsOnly(
      [&] { events = ParseInputScript(text, "script.txt"); },
      [&](const Exception& error) {
        fuzz::RequireClass(error, {"EScriptError"});
        fuzz::Require(std::string_view(error.what()).starts_with("script.txt:"),
                      "error without its source");
      });
  if (!ok) return 0;
  for (size_t i = 0; i < events.size(); ++i) {
    fuzz::Require(events[i].Frame >= 0, "an event before the first frame");
    fuzz::Require(i == 0 || events[i - 1].Frame <= events[i].Frame, "events out of frame order");
    fuzz::Require(events[i].Key >= 1 && events[i].Key <= 255, "a key code outside 1..255");
    fuzz::Require(KeyFromName(KeyName(events[i].Key)) == events[i].Key,
                  "a key's name reads back to another key");
  }
  return 0;
}

BB_FUZZ_TARGET(fuzz::SimScriptOneInput)
