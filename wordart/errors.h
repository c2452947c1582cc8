#pragma once
// The failures of the art's words: an SVG that cannot be read, a marked word that is not plain
// text with a place, a picture librsvg cannot draw.
#include <stdexcept>

namespace bb {

class EArtWordsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace bb
