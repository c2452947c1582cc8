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

#include "platform/sdl_renderer_choice.h"

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
  constexpr int kWidth = 800, kHeight = 600;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("砰砰屋单机测试版", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? bb::CreateGameRenderer(window) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                      SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                  : nullptr;
  if (!texture) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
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
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
