#pragma once
// The window icon from a PNG (read with libpng) or BMP file.
#include <string>

struct SDL_Window;

namespace bb {

// Gives the window the picture in the file as its icon. A file that cannot be read is no
// reason to stop the game: returns false with the reason in error, and the window keeps its
// default icon.
bool SetSdlWindowIcon(SDL_Window* window, const std::string& path, std::string& error);

}  // namespace bb
