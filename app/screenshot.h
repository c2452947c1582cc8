#pragma once
// Screenshots: the picture on the display saved as a PNG file in the player's pictures folder.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/surface.h"

namespace bb {

// The surface as an 8-bit RGB PNG file's bytes, each pixel widened from RGB565 as FromRGB565
// does (the same picture the tool's "archive draw" writes). Throws EWriteError when libpng
// cannot encode it (an empty surface, say).
std::vector<uint8_t> EncodeScreenshotPng(const TSurface& surface);

// "bangbang-YYYYmmdd-HHMMSS" for the local time `when`.
std::string ScreenshotBaseName(std::time_t when);

// Saves the surface as a new file in folder (made when missing): <base>.png, or <base>-1.png,
// <base>-2.png … when the name is taken; an existing file is never replaced, even by a second
// copy of the game saving at the same moment. Returns the file's path. Throws EFCreateError
// "Cannot create file "<path>". <reason>" when the folder or the file cannot be made, and
// EWriteError when the file cannot be written (nothing is left behind then).
std::filesystem::path SaveScreenshot(const TSurface& surface, const std::filesystem::path& folder,
                                     std::time_t when);

// The screenshot key: saves the display's back buffer (the frame as shown) to ScreenshotDir(),
// nothing while the display is not ready. A failed save is told through tell (the window's
// information box) and the game goes on. Returns the file saved, if any.
std::optional<std::filesystem::path> TakeScreenshot(
    TDisplay& display, const std::function<void(const std::string&)>& tell);

}  // namespace bb
