#pragma once
// The play screen's side panel as the seats are played. The frame picture shows two cards: the
// first player on R D F G and A, the second on the arrows and "/". A seat played otherwise (other
// keys, a controller, the computer, the other side of the network, a replay) has its card's keys
// painted over with what plays it, and every card names its player; with three or four seats
// the two cards make way for a smaller card per seat.
#include <cstdint>
#include <string>
#include <vector>

#include "app/match_session.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"
#include "settings/bindings.h"

namespace bb {

// What a seat's card says.
struct TSeatCard {
  std::string Name;
  // What plays the seat, a short line each: a person's keys ("↑R ↓F", "←D →G", "放雷 A") and
  // controller, or "电脑" and its strength, "联网对方", "录像".
  std::vector<std::string> Lines;
  // A person plays the seat on a key set (Lines name its keys).
  bool PlayedAtKeys = false;
  // The set's first keys alone, up, down, left, right and bomb: "R F D G A".
  std::string ShortKeys;
  // The frame picture's own card says it already (two seats: a person on its set's default keys).
  bool PictureSaysIt = false;
};

std::vector<TSeatCard> SeatCards(const TMatchPlan& plan, const TBindings& bindings,
                                 const std::vector<std::string>& names);

// Where the cards of seats go on the panel: two seats the frame picture's two cards, three or
// four a smaller card each in the room of those two.
std::vector<TRect> SeatCardBoxes(size_t seats);

// Draws the cards over the frame picture's panel.
void DrawSeatCards(TTextCanvas& canvas, const std::vector<TSeatCard>& cards);

}  // namespace bb
