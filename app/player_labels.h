#pragma once
// Where each player's hit-point label (its bar and "HP:n") goes on the field. A label stands just
// above its figure as it always did; where that would leave the field (a figure on the top row
// reaches into the header) or lie over a label placed before it (figures side by side), it moves
// up over the one in its way or down under its own figure, and never out of the field.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace bb {

// The field on the play screen, 15 x 13 cells of 40 pixels and the one-pixel dark rim around
// them (a figure on the left column has its bar's frame on the rim); labels stay inside it.
constexpr TRect kLabelArea{19, 39, 621, 561};

// One player's label at its usual place, and how far down its figure reaches.
struct TLabelRequest {
  TRect Usual;
  int32_t FigureBottom = 0;
};

// The usual label box of a player whose body's top-left corner is (x, y) with hitPoints and a
// "HP:n" text textWidth pixels wide: the text from y - 22 with the bar under it down to y - 7,
// and as wide as the wider of the two (a bar of fewer than 0 points reaches left of x).
TRect UsualLabelBox(double x, double y, int32_t hitPoints, int32_t textWidth);

// The boxes the labels take, in the order given (an earlier label keeps its place first). Each
// is the usual box moved as little as it can: up in steps of its height, or under the figure and
// on down, to the first place that is inside field and clear of the boxes placed before it, and
// left or right as far as it must to stay inside field. When no clear place is left it stays
// where it fits into the field nearest its usual place.
std::vector<TRect> PlaceLabels(const std::vector<TLabelRequest>& labels,
                               const TRect& field = kLabelArea);

}  // namespace bb
