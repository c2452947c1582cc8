// The floor for the game's start-up: the least a program can do to put the game's first frame
// on the screen. It opens the same window (the game's caption, 800 x 600, hidden until ready,
// the renderer the game picks by the same rule, an RGB565 streaming texture), uploads and
// presents one frame, and reports the time from main() to that present the way the game does
// under BANGBANG_TRACE_STARTUP. It then exits, or with [seconds] keeps the window that long.
//
// usage: bangbang-floor-startup [seconds]
// Prints "startup: <ms> ms to the first frame (<ms> ms of CPU)" on stderr.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/floor/floor_window.h"

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
  using bb::floor::kHeight;
  using bb::floor::kWidth;

  bb::floor::TFloorWindow w;
  if (!bb::floor::OpenFloorWindow("砰砰屋单机测试版", w)) return 1;  // the game's caption
  SDL_Window* window = w.Window;
  SDL_Renderer* renderer = w.Renderer;
  SDL_Texture* texture = w.Texture;
  SDL_ShowWindow(window);

  const std::vector<uint16_t> frame(size_t(kWidth) * kHeight, 0x18E3);
  SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * int(sizeof(uint16_t)));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "startup: %.1f ms to the first frame (%.1f ms of CPU)\n", took.count(),
               1000.0 * double(std::clock()) / CLOCKS_PER_SEC);

  for (const Uint32 end = SDL_GetTicks() + Uint32(seconds * 1000); SDL_GetTicks() < end;) {
    SDL_Event event;
    SDL_WaitEventTimeout(&event, 100);
  }
  bb::floor::CloseFloorWindow(w);
  return 0;
}
