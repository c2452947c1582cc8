/*
 * Chooses between SDL's accelerated and software renderers by asking the window's X server for
 * DRI3, then DRI2. Whenever the question cannot be put, the answer counts as hardware, so
 * acceleration is still tried first.
 */
#include "platform/sdl_renderer_choice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace bb {

bool HardwareOpenGl(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // SDL loads Xlib itself; the game does not link it.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return true;
  const auto queryExtension =
      reinterpret_cast<decltype(&XQueryExtension)>(SDL_LoadFunction(xlib, "XQueryExtension"));
  bool direct = true;
  if (queryExtension) {
    int opcode = 0, event = 0, error = 0;
    direct = queryExtension(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
             queryExtension(info.info.x11.display, "DRI2", &opcode, &event, &error);
  }
  SDL_UnloadObject(xlib);
  return direct;
#else
  (void)window;
  return true;
#endif
}

SDL_Renderer* CreateGameRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = nullptr;
  if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !HardwareOpenGl(window)) {
    // The software renderer's window surface would itself go through OpenGL otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  }
  // Null here means acceleration was skipped or its creation failed; both end in the software
  // renderer.
  return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace bb
