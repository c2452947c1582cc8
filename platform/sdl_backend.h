#pragma once
// The real game's backend over SDL2. Only platform/sdl_*.cpp include SDL headers.
#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "texts/texts.h"

namespace bb {

struct TSdlOptions {
  std::string Caption = std::string(Text(TTextId::Caption));
  std::string IconPath;  // a PNG or BMP for the window icon; empty: none
  // Called once, right after the first frame the game presents is on the screen.
  std::function<void()> FirstPresent;
};

// Starts SDL (video, game controllers). Throws EDisplayError when there is no real display
// (SDL's invisible offscreen or dummy drivers are refused).
std::unique_ptr<IBackend> CreateSdlBackend(const TSdlOptions& options);

// The error for a window, renderer or texture SDL could not make: EOutOfMemory (what failed on
// stderr) when SDL ran out of memory, else EDisplayError "<what>: <SDL's reason>".
[[noreturn]] void ThrowVideoError(const std::string& what, const std::string& sdlError);

}  // namespace bb
