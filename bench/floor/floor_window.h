#pragma once
// The window of the floor programs: SDL started, an 800 x 600 window made hidden, the renderer
// the game picks by the same rule, and an RGB565 streaming texture of the picture's size.
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/sdl_renderer_choice.h"

namespace bb::floor {

constexpr int kWidth = 800, kHeight = 600;

struct TFloorWindow {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
};

// Opens it all, or prints SDL's reason on stderr and returns false.
inline bool OpenFloorWindow(const char* caption, TFloorWindow& out) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
    out.Window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                  kHeight, SDL_WINDOW_HIDDEN);
    out.Renderer = out.Window ? CreateGameRenderer(out.Window) : nullptr;
    out.Texture = out.Renderer ? SDL_CreateTexture(out.Renderer, SDL_PIXELFORMAT_RGB565,
                                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                               : nullptr;
  }
  if (out.Texture) return true;
  std::fprintf(stderr, "floor: %s\n", SDL_GetError());
  return false;
}

inline void CloseFloorWindow(TFloorWindow& w) {
  SDL_DestroyTexture(w.Texture);
  SDL_DestroyRenderer(w.Renderer);
  SDL_DestroyWindow(w.Window);
  SDL_Quit();
}

}  // namespace bb::floor
