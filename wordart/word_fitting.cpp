#include "wordart/word_fitting.h"

#include <algorithm>
#include <cmath>

#include "texts/translation.h"
#include "wordart/svg_picture.h"

namespace bb {
namespace {

// How far below its baseline the middle of a line of letters lies, per pixel of font size: a
// word made smaller is raised by this much of what it lost, so it stays centred where it was.
constexpr double kMiddleOfLetters = 0.35;
// Rounds of measuring and fitting; a word settles in two or three.
constexpr int kMaxFittingRounds = 8;

// The words drawn as one: the indices of the elements of one context and one place.
std::vector<std::vector<size_t>> Groups(const TArtDocument& document) {
  std::vector<std::vector<size_t>> groups;
  const auto& words = document.Words();
  for (size_t i = 0; i < words.size(); ++i) {
    auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<size_t>& group) {
      return words[group.front()].Context == words[i].Context &&
             words[group.front()].Place == words[i].Place;
    });
    if (same == groups.end())
      groups.push_back({i});
    else
      same->push_back(i);
  }
  return groups;
}

std::vector<TWordInk> Measure(const TArtDocument& document,
                              const std::vector<std::vector<size_t>>& groups) {
  const TSvgPicture picture(document.Text(), document.DrawnFrom());
  std::vector<TWordInk> inks;
  for (const std::vector<size_t>& group : groups) {
    const TArtWord& first = document.Words()[group.front()];
    TWordInk ink{
        first.Context,   first.Text, first.Place, std::nullopt, document.FontSize(group.front()),
        first.DesignSize};
    for (size_t index : group)
      if (const auto drawn = picture.InkOf(document.Words()[index].Id))
        ink.Ink = ink.Ink ? Union(*ink.Ink, *drawn) : *drawn;
    inks.push_back(std::move(ink));
  }
  return inks;
}

// How far to move [from, from + length) to lie in [begin, begin + room): centred when it is
// longer.
double Shift(double from, double length, double begin, double room) {
  if (length > room) return begin + room / 2 - (from + length / 2);
  if (from < begin) return begin - from;
  if (from + length > begin + room) return begin + room - (from + length);
  return 0;
}

// One step towards fitting a word that does not fit; false when nothing more can be done.
bool FitStep(TArtDocument& document, const std::vector<size_t>& group, const TWordInk& word) {
  const TArtBox& ink = *word.Ink;
  const TArtBox& place = word.Place;
  if (ink.Width > place.Width || ink.Height > place.Height) {
    const double scale = std::min(place.Width / ink.Width, place.Height / ink.Height);
    // Quarter pixels, and a little under: the outline does not shrink with the letters.
    const double size =
        std::max(std::floor(word.Size * scale * 4 - 0.5) / 4, SmallestSize(word.DesignSize));
    if (size < word.Size) {
      for (size_t index : group) {
        document.SetFontSize(index, size);
        document.Move(index, 0, -kMiddleOfLetters * (word.Size - size));
      }
      return true;
    }
  }
  // A centred word is centred across its place (the original's may stand off the middle, beside
  // an icon, where its own glyphs leave room); any other is moved only as far as it must.
  const double dx = document.Centred(group.front())
                        ? place.X + place.Width / 2 - (ink.X + ink.Width / 2)
                        : Shift(ink.X, ink.Width, place.X, place.Width);
  const double dy = Shift(ink.Y, ink.Height, place.Y, place.Height);
  if (std::abs(dx) < 0.01 && std::abs(dy) < 0.01) return false;
  for (size_t index : group) document.Move(index, dx, dy);
  return true;
}

}  // namespace

double SmallestSize(double designSize) {
  return std::max(designSize * kSmallestScale, std::min(designSize, kSmallestPixels));
}

std::vector<TWordInk> MeasureWords(const TArtDocument& document) {
  return Measure(document, Groups(document));
}

bool TranslateWords(TArtDocument& document, bool latinFace) {
  bool changed = false;
  for (size_t i = 0; i < document.Words().size(); ++i) {
    const TArtWord& word = document.Words()[i];
    const std::string text = TranslatedWord(word.Context, word.Text);
    const bool translated = text != word.Text;
    if (latinFace) document.SetFace(i, kLatinWordFace, word.DesignSize >= kBoldFromPixels);
    if (translated) document.SetText(i, text);
    changed = changed || latinFace || translated;
  }
  if (!changed) return false;
  const std::vector<std::vector<size_t>> groups = Groups(document);
  for (int round = 0; round < kMaxFittingRounds; ++round) {
    const std::vector<TWordInk> inks = Measure(document, groups);
    bool moved = false;
    for (size_t g = 0; g < groups.size(); ++g)
      if (inks[g].Ink && (!inks[g].Fits() || document.Centred(groups[g].front())))
        moved = FitStep(document, groups[g], inks[g]) || moved;
    if (!moved) break;
  }
  return true;
}

}  // namespace bb
