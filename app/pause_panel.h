#pragma once
// The panel over a paused match: go on playing, back to the title screen (the names, seats and
// level as they were), or quit. P goes on as well; the arrows choose and Enter or Space takes
// the choice; the mouse lights a button and a click takes it. Esc keeps its meaning everywhere:
// it ends the program.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

enum class TPauseChoice : uint8_t { Resume, Title, Quit };

class TPausePanel {
 public:
  // The panel, centred on the screen, and its buttons in the order of TPauseChoice.
  static constexpr TRect kBox{280, 200, 520, 400};
  static constexpr std::array<TRect, 3> kButtons = {
      TRect{310, 252, 490, 282}, TRect{310, 290, 490, 320}, TRect{310, 328, 490, 358}};

  // A key while the panel is up: the arrows move the light; Enter or Space gives the lit choice.
  std::optional<TPauseChoice> Key(uint16_t key);
  // The mouse at (x, y): the button under it is lit.
  void Hover(int32_t x, int32_t y);
  // A release at (x, y): the choice under it, if any.
  std::optional<TPauseChoice> Click(int32_t x, int32_t y) const;
  // The panel is opened afresh: the light on going on.
  void Reset() { lit_ = TPauseChoice::Resume; }
  TPauseChoice Lit() const { return lit_; }

  void Draw(TTextCanvas& canvas) const;

 private:
  TPauseChoice lit_ = TPauseChoice::Resume;
};

}  // namespace bb
