#pragma once
// The art's words in the language shown now (texts/translation): translated, drawn with the
// language's face, and fitted to their places.
#include <optional>
#include <string>
#include <vector>

#include "wordart/art_document.h"

namespace bb {

// The face of words in a language drawn with the Latin face (see UsesLatinFace): Latin letters
// from DejaVu Sans, anything else from the Chinese face, glyph by glyph.
inline constexpr const char* kLatinWordFace = "DejaVu Sans, WenQuanYi Zen Hei";
// From this size on a word in the Latin face is bold, as heavy as the Chinese face's strokes.
inline constexpr double kBoldFromPixels = 20;
// A word is made no smaller than this share of the size the art gives it, nor than
// kSmallestPixels (smaller letters cannot be read) unless the art draws it smaller.
inline constexpr double kSmallestScale = 0.5;
inline constexpr double kSmallestPixels = 10;
// The smallest a word the art draws at designSize may be made.
double SmallestSize(double designSize);

// One word as drawn: every element of one context and one place together (a shadow under its
// face is one word).
struct TWordInk {
  std::string Context;
  std::string Text;
  TArtBox Place;
  std::optional<TArtBox> Ink;  // none: it draws nothing
  double Size = 0;             // the font size it is drawn at
  double DesignSize = 0;       // the font size the art gives it
  bool Fits() const { return Ink && Place.Holds(*Ink); }
};

// Every word of the document as it is drawn now, measured by librsvg with the real fonts.
std::vector<TWordInk> MeasureWords(const TArtDocument& document);

// Gives every word its translation from the catalogue shown now, in the Latin face when
// latinFace. A centred word (text-anchor middle) is then centred across its place; a word that
// leaves its place is moved within it, and made smaller (down to SmallestSize of its size) when
// it is larger than the place; one that still does not fit is left so, for the fit test to
// name. Returns whether the picture changed: false leaves the
// document as it was read.
bool TranslateWords(TArtDocument& document, bool latinFace);

}  // namespace bb
