#pragma once
// An SVG drawn by librsvg, as rsvg-convert draws the rest of the art: its size, the ink of one
// of its elements, and the picture as PNG. References to other SVGs of the art are read beside
// baseFile, as they would be from the art's own folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "wordart/art_document.h"

typedef struct _RsvgHandle RsvgHandle;

namespace bb {

class TSvgPicture {
 public:
  // Throws EArtWordsError when librsvg cannot read svg.
  TSvgPicture(const std::string& svg, const std::filesystem::path& baseFile);
  ~TSvgPicture();
  TSvgPicture(const TSvgPicture&) = delete;
  TSvgPicture& operator=(const TSvgPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Where the element of id leaves paint (its stroke included), in its own coordinates (as if
  // drawn alone, with no transform of its ancestors); none when it draws nothing.
  std::optional<TArtBox> InkOf(const std::string& id) const;

  // Draws the whole picture into a PNG file; throws EArtWordsError when that fails.
  void WritePng(const std::filesystem::path& file) const;

 private:
  struct TUnref {
    void operator()(RsvgHandle* handle) const;
  };
  std::filesystem::path baseFile_;
  std::unique_ptr<RsvgHandle, TUnref> handle_;
  int width_ = 0, height_ = 0;
};

}  // namespace bb
