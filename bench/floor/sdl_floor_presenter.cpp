// The floor for the game's own CPU in play: the least a program can do to show a changing
// 800 x 600 RGB565 picture at the game's frame rate through the same SDL renderer the game picks
// (by the same rule), copied into its window the same way. Each frame one pixel
// row changes, the whole picture is uploaded into a streaming texture and copied to the window.
// It sleeps between frames the way the game does (waiting for events until the next 16 ms tick).
//
// usage: bangbang-floor-presenter [seconds]   (default: until the window is closed)
// Prints the renderer's name on stderr.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/floor/floor_window.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
  using bb::floor::kHeight;
  using bb::floor::kWidth;
  constexpr Uint32 kFrameMs = 16;

  bb::floor::TFloorWindow w;
  if (!bb::floor::OpenFloorWindow("floor", w)) return 1;
  SDL_Window* window = w.Window;
  SDL_Renderer* renderer = w.Renderer;
  SDL_Texture* texture = w.Texture;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) std::fprintf(stderr, "renderer: %s\n", info.name);
  SDL_ShowWindow(window);

  std::vector<uint16_t> frame(size_t(kWidth) * kHeight, 0x18E3);
  const Uint32 start = SDL_GetTicks();
  Uint32 lastTick = start;
  uint32_t count = 0;
  for (bool running = true; running;) {
    // Sleep until the next tick, handling whatever comes in meanwhile.
    for (;;) {
      const Uint32 elapsed = SDL_GetTicks() - lastTick;
      if (elapsed >= kFrameMs) break;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, int(kFrameMs - elapsed)) &&
          (event.type == SDL_QUIT ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)))
        running = false;
    }
    lastTick = SDL_GetTicks();
    if (seconds > 0 && lastTick - start >= Uint32(seconds * 1000)) break;

    const int row = int(count++ % kHeight);
    for (int x = 0; x < kWidth; ++x) frame[size_t(row) * kWidth + size_t(x)] = uint16_t(count + x);
    SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * int(sizeof(uint16_t)));
    int outW = kWidth, outH = kHeight;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const SDL_Rect target{0, 0, outW, outH};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
  }
  std::fprintf(stderr, "frames: %u\n", count);
  bb::floor::CloseFloorWindow(w);
  return 0;
}
