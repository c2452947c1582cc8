#pragma once
// Who plays each side, as chosen on the title screen: a person, or the computer at one of its
// three strengths. The choice starts as two people; F3 and F4 (Shift: back) or a click on a
// player's label step through it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

// The choices in the order they are stepped through; index 0 is a person.
const std::vector<std::string>& PlayerChoiceLabels();
// The player kind of a choice for the computer commands: "" for a person, "computer:easy", ...
std::string PlayerKindOf(int32_t choice);
// The name a computer player is given: "电脑（普通）"; "" for a person (the player types one).
std::string DefaultPlayerName(int32_t choice);

// The buttons lie over the title picture's player labels (their portraits stay in sight), the
// hint over its line of advice.
constexpr std::array<TRect, 2> kPlayerChoiceBounds = {TRect{262, 448, 330, 468},
                                                      TRect{262, 476, 330, 496}};
constexpr TRect kPlayerChoiceHint{238, 501, 574, 523};
// The keys that step player one's and player two's choice: never typed into a name box.
constexpr std::array<uint16_t, 2> kPlayerChoiceKeys = {114, 115};  // F3, F4

// The line saying how to choose, drawn while a choice is shown.
void DrawPlayerChoiceHint(TTextCanvas& canvas, bool alone);

}  // namespace bb
