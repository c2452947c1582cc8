#pragma once
// A panel of rows over the title picture, as the setup screens draw it: a title, one row a
// setting (its name and its value), the selected row lit, a note under the rows and the keys
// that work here at the bottom; and which row a mouse point is on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

struct TMenuPanel {
  TRect Bounds;
  int32_t RowTop = 0;
  int32_t RowHeight = 24;
  // Where a row's name and its value start.
  int32_t LabelX = 0;
  int32_t ValueX = 0;

  // The rectangle row lies in.
  TRect RowRect(size_t row) const;
  // The line under the rows, and the line of keys at the bottom.
  int32_t NoteY(size_t rows) const;
  int32_t HintY() const { return Bounds.Bottom - 26; }
};

struct TMenuLine {
  std::string Label, Value;
};

// A text of the panel where it is drawn, its box measured in the font it is drawn in.
struct TLaidText {
  TRect Box;
  std::string Text;
  TColor Color = 0;
  // The title's larger font.
  bool Large = false;
};

// Every text of the panel where it goes (empty texts left out).
std::vector<TLaidText> LayOutMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel,
                                       std::string_view title, const std::vector<TMenuLine>& rows,
                                       std::string_view note, std::string_view hint);

// The row of rows under (x, y), if any.
std::optional<size_t> MenuRowAt(const TMenuPanel& panel, size_t rows, int32_t x, int32_t y);
void DrawMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel, std::string_view title,
                   const std::vector<TMenuLine>& rows, std::optional<size_t> selected,
                   std::string_view note, std::string_view hint);

}  // namespace bb
