#pragma once
// A panel of rows over the title picture, as the options and match setup screens draw it: a
// title, one row a setting (its name and its value), the selected row lit, a note under the rows
// and the keys that work here; which row a mouse point is on; and the moves the keys and the
// controllers make on it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"
#include "settings/options_menu.h"

namespace bb {

inline constexpr TColor kMenuNoteColor = RGB(230, 200, 150);

struct TMenuPanel {
  TRect Bounds;
  int32_t RowTop = 0;
  int32_t RowHeight = 24;
  // Where a row's name and its value start, and how far below the row's top they stand.
  int32_t LabelX = 0;
  int32_t ValueX = 0;
  int32_t TextDrop = 5;
  // The note's distance under the last row; the line of keys this far under the note, or (0)
  // at the panel's foot.
  int32_t NoteGap = 8;
  int32_t HintUnderNote = 0;

  // The rectangle row lies in: the mouse finds the row there, and the lit row fills it.
  TRect RowRect(size_t row) const;
  // The line under the rows, and the line of keys.
  int32_t NoteY(size_t rows) const;
  int32_t HintY(size_t rows) const;
};

struct TMenuLine {
  std::string Label, Value;
};

// What a panel shows.
struct TMenuView {
  std::string Title;
  std::vector<TMenuLine> Rows;
  std::optional<size_t> Selected;
  // The selected row waits for an answer (the key to bind): its frame is lit too.
  bool Waiting = false;
  std::string Note;
  TColor NoteColor = kMenuNoteColor;
  std::string Hint;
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
                                       const TMenuView& view);
void DrawMenuPanel(TTextCanvas& canvas, const TMenuPanel& panel, const TMenuView& view);
// What every screen of rows draws over the title: the panel's frame in bounds, the lit row (its
// frame drawn in the value's colour while it waits for an answer) and the texts laid out on it.
void DrawRowsPanel(TTextCanvas& canvas, const TRect& bounds, const std::optional<TRect>& lit,
                   bool litWaits, const std::vector<TLaidText>& texts);

// The row of rows under (x, y), if any.
std::optional<size_t> MenuRowAt(const TMenuPanel& panel, size_t rows, int32_t x, int32_t y);

// The move a key makes on a panel: the arrows, Enter and Space (activate), Esc (back).
std::optional<TMenuMove> MenuMoveOfKey(uint16_t key);
// The moves of the controllers' pushes since the last frame (was), each push once, controller
// by controller.
std::vector<TMenuMove> MenuMovesOfPads(const std::vector<TControllerState>& was,
                                       const std::vector<TControllerState>& now);

}  // namespace bb
