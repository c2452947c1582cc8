#pragma once
// Finding the TrueType face the game draws its text with, and opening a renderer on it. Split
// from TFontRenderer::CreateDefault so that tests can search an empty font folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/text_canvas.h"

namespace bb {

struct TFontFace {
  std::string File;
  int32_t Index = 0;  // face index inside a collection (.ttc)
};

// The face for Chinese text: WenQuanYi Zen Hei Sharp when installed, else the best face for
// zh-cn that really has Chinese characters. Searches the system's fonts, or only fontDir when
// given. Throws EFontError "No font with Chinese characters found (install fonts-wqy-zenhei)".
TFontFace FindChineseFace(const std::optional<std::filesystem::path>& fontDir = std::nullopt);

// The face the game's text is drawn with: the Chinese face above when there is one (Chinese
// true), else the best face the search offers at all (Chinese false: Chinese characters will
// not show, but the game plays on). Throws EFontError as above only when there is no face.
struct TTextFaceChoice {
  TFontFace Face;
  bool Chinese = false;
};
TTextFaceChoice ChooseTextFace(const std::optional<std::filesystem::path>& fontDir = std::nullopt);

// The face for Latin text: DejaVu Sans (fonts-dejavu-core) when installed, else the best face
// for English that has Latin letters; none when there is no such face. Searches the system's
// fonts, or only fontDir when given.
std::optional<TFontFace> FindLatinFace(
    const std::optional<std::filesystem::path>& fontDir = std::nullopt);

// A caching renderer over one face, and a Latin face for TFontRenderer::UseLatinFace when given.
// Throws EFontError when a face cannot be opened.
std::unique_ptr<TFontRenderer> CreateFontRenderer(
    const TFontFace& face, const std::optional<TFontFace>& latin = std::nullopt);

}  // namespace bb
