#pragma once
// The play screen's side panel as the seats are played. The frame picture shows two cards: the
// first player on R D F G and A, the second on the arrows and "/". A seat played otherwise (other
// keys, a controller, the computer, the other side of the network, a replay) has its card's keys
// painted over with what plays it, and every card names its player; with three or four seats
// the two cards make way for a smaller card per seat. Under the cards the frame picture's
// power-up box lists the original three; a match dealing the extended set lists all eight there.
#include <cstdint>
#include <string>
#include <vector>

#include "app/match_session.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"
#include "settings/bindings.h"
#include "sprites/image_item.h"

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

// One power-up of the extended set's box: its kind (kGoodsBomb ... kGoodsDisease), where its
// picture goes and the room its name has beside it.
struct TPowerUpEntry {
  int32_t Kind = 0;
  TRect Picture;
  TRect Name;
};
// The eight of the extended set in the power-up box under its heading, in two columns of four:
// the original three and kick down the first, remote, bomb passing, shield and disease down
// the second.
std::vector<TPowerUpEntry> PowerUpEntries();
// The box's rows are painted over and the eight drawn in their place, each picture pattern
// kind - 1 of pictures (the "legend" sheet) and its name at the largest size from 12 pixels
// down at which every name of the language fits its room.
void DrawExtendedPowerUps(TTextCanvas& canvas, TSurface& surface,
                          const TPictureCollectionItem& pictures);

}  // namespace bb
