#include "app/player_labels.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {

int32_t Trunc(double value) { return int32_t(std::trunc(value)); }

TRect Moved(const TRect& box, int32_t dx, int32_t dy) {
  return {box.Left + dx, box.Top + dy, box.Right + dx, box.Bottom + dy};
}

// The box shifted sideways into field (a label wider than the field keeps its left edge in).
TRect InsideAcross(const TRect& box, const TRect& field) {
  int32_t dx = 0;
  if (box.Right > field.Right) dx = field.Right - box.Right;
  if (box.Left + dx < field.Left) dx = field.Left - box.Left;
  return Moved(box, dx, 0);
}

bool InsideDown(const TRect& box, const TRect& field) {
  return box.Top >= field.Top && box.Bottom <= field.Bottom;
}

bool Clear(const TRect& box, const std::vector<TRect>& placed) {
  return std::none_of(placed.begin(), placed.end(),
                      [&](const TRect& other) { return Overlaps(box, other); });
}

}  // namespace

TRect UsualLabelBox(double x, double y, int32_t hitPoints, int32_t textWidth) {
  // The frame's and the bar's corners, either way round (the canvas swaps them).
  const int32_t frameLeft = Trunc(x - 1), frameRight = Trunc(2.0 * hitPoints + x + 1);
  const int32_t barLeft = Trunc(x), barRight = Trunc(2.0 * hitPoints + x);
  return {std::min({frameLeft, frameRight, barLeft, barRight}), Trunc(y - 22),
          std::max({frameLeft, frameRight, barRight, barLeft + textWidth}), Trunc(y - 7)};
}

std::vector<TRect> PlaceLabels(const std::vector<TLabelRequest>& labels, const TRect& field) {
  std::vector<TRect> placed;
  placed.reserve(labels.size());
  for (const TLabelRequest& label : labels) {
    const TRect usual = InsideAcross(label.Usual, field);
    const int32_t step = std::max(usual.Height(), 1);
    // Candidates nearest first: the usual place and on up, then under the figure and on down.
    std::vector<TRect> candidates;
    for (TRect box = usual; box.Top >= field.Top; box = Moved(box, 0, -step))
      if (box.Bottom <= field.Bottom) candidates.push_back(box);
    const int32_t under = label.FigureBottom + 2 - usual.Top;
    for (TRect box = Moved(usual, 0, under); box.Bottom <= field.Bottom; box = Moved(box, 0, step))
      if (box.Top >= field.Top) candidates.push_back(box);
    const auto clear = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const TRect& box) { return Clear(box, placed); });
    if (clear != candidates.end()) {
      placed.push_back(*clear);
      continue;
    }
    // Crowded out: the nearest place inside the field, over whatever is there.
    TRect fallback = usual;
    if (!InsideDown(fallback, field)) {
      const int32_t dy =
          fallback.Top < field.Top ? field.Top - fallback.Top : field.Bottom - fallback.Bottom;
      fallback = Moved(fallback, 0, dy);
    }
    placed.push_back(fallback);
  }
  return placed;
}

}  // namespace bb
