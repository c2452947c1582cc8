#pragma once
// How the game picks its SDL renderer: shared with the measuring tools, which must draw through
// the same one to be a fair floor.
struct SDL_Renderer;
struct SDL_Window;

namespace bb {

// Whether OpenGL in this window is drawn by a graphics card. An X server without the DRI
// extensions (Xvfb, Xvnc, a forwarded display) leaves OpenGL to a software rasteriser
// (llvmpipe), which costs several times the CPU of SDL's own software renderer for the same
// picture and brings some 90 MB of libraries into memory. Elsewhere (Wayland, other systems)
// the answer is yes.
bool HardwareOpenGl(SDL_Window* window);

// A renderer for window: an accelerated one where OpenGL is drawn by a graphics card, else
// SDL's software renderer (with no OpenGL under its window surface either). A renderer asked
// for by name (SDL_RENDER_DRIVER) is SDL's to pick. Null when SDL gives none; the caller owns it.
SDL_Renderer* CreateGameRenderer(SDL_Window* window);

}  // namespace bb
