#pragma once
// What the screens draw, as plain pictures of what they are handed: none of these changes the
// widgets or the match. The screen objects (title_screen.h, play_screen.h, result_screen.h) call
// them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/match_session.h"
#include "app/match_state.h"
#include "app/side_panel.h"
#include "game/match.h"
#include "game/player.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"
#include "resources/picture_collection.h"
#include "settings/bindings.h"

namespace bb {

// The title picture; the form's widgets are drawn over it by the form.
void DrawTitleScreen(TSurface& surface, TPictureCollection& images);
// The play screen's help block: frame rate, the players' keys (keyHelp) and credits.
void DrawPlayHelp(TTextCanvas& canvas, int32_t framesPerSecond, const std::string& keyHelp);
// Whether a match is played as the original game was: two people on the default keys. The play
// screen then shows exactly the original picture (each hit-point label where it always stood,
// the side panel as the frame picture has it); any other match shows every player's name and
// label where it can be read and the side panel as the seats are played.
bool OriginalMatch(const TMatchPlan& plan, const TBindings& bindings);
// Everything the play screen writes over the match: the help block, the side panel's cards, the
// extended set's power-up box (its pictures from images' "legend") and the hit-point labels; the
// original match (OriginalMatch) exactly as it always was, keyHelp its key line.
void DrawPlayTexts(TTextCanvas& canvas, TSurface& surface, const TPictureCollection& images,
                   int32_t framesPerSecond, const std::string& keyHelp, const TMatchPlan& plan,
                   const TBindings& bindings, const std::vector<std::string>& names,
                   const std::vector<TPlayerSprite*>& players);
// The round line of a match of rounds or with a time limit: the round, each seat's round wins
// and, with a limit, the time left as minutes and seconds (rounded up, so 0:00 only once the
// time is up).
std::string RoundLine(const TRoundState& rounds);
// The round line in the header, beside the help block; nothing for a match of the game's rules.
void DrawRoundLine(TTextCanvas& canvas, const TMatchRules& rules, const TRoundState& rounds);
// The help block's key line for the seats as they are played (cut short at the side panel).
std::string SeatKeyLine(TTextCanvas& canvas, const std::vector<TSeatCard>& cards);
// A player's hit-point bar and count above its figure, moved by shift from there (see
// player_labels.h).
void DrawHitPoints(TTextCanvas& canvas, const TPlayerSprite& player, TPoint shift = {});
// Where the hit-point labels of players go (PlaceLabels over their usual boxes in the canvas's
// form font), and the labels drawn there.
std::vector<TRect> PlayerLabelBoxes(TTextCanvas& canvas,
                                    const std::vector<TPlayerSprite*>& players);
void DrawPlayerLabels(TTextCanvas& canvas, const std::vector<TPlayerSprite*>& players);
// The round trip to the other side of a network match, small in the play screen's corner.
void DrawRoundTrip(TTextCanvas& canvas, uint32_t roundTripMs);
// What the title screen says of a network game being set up (top left, under the address box).
void DrawNetStatus(TTextCanvas& canvas, const std::string& text);

}  // namespace bb
