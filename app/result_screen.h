#pragma once
// The result screen, one panel on the middle of the screen: the result dialog naming who won and
// who lost, the places of every seat, the match's time, the rematch button with the run's tally
// beside it, the way back to the title screen, and what each player did (bombs laid, boxes
// broken, power-ups taken, hits dealt and taken). Enter ends the program; Space or the button
// plays the same level again; T or its button goes back to the title screen.
#include <cstdint>
#include <string>
#include <vector>

#include "app/screen.h"
#include "app/screen_host.h"
#include "game/match_stats.h"
#include "platform/geometry.h"

namespace bb {

// The whole panel, centred on the screen; the result dialog lies at (100, 100) inside it.
constexpr TRect kResultPanel{80, 80, 720, 520};
// The result screen's rematch button (the Space key does the same), with the tally beside it.
constexpr TRect kRematchButton{100, 368, 270, 396};
// Back to the title screen (the T key does the same), under the places.
constexpr TRect kTitleButton{556, 328, 704, 356};

// What the result screen shows of a match, seat by seat.
struct TResultView {
  std::vector<std::string> Names;
  std::vector<bool> Defeated;
  // 1 the best; seats that share a place share its number.
  std::vector<int32_t> Places;
  // The run's wins of each seat.
  std::vector<int32_t> Tally;
  std::vector<TPlayerStats> Stats;
  // From the start to the result, in milliseconds.
  uint32_t MatchMs = 0;
};

// The panel of view: the dialog picture and its two lines (two seats: each its own line and
// flag; more: the winners on the first, the others on the second), every text cut to its room.
void DrawResultPanel(TSurface& surface, TTextCanvas& canvas, TPictureCollection& images,
                     const TResultView& view);

class TResultScreen : public TScreen {
 public:
  TResultScreen(IScreenHost& host, TScreenParts& parts) : host_(host), parts_(parts) {}

  uint8_t GameState() const override { return kStateResult; }
  void KeyDown(uint16_t key, TShiftState shift) override;
  void MouseUp(TMouseButton button, int32_t x, int32_t y) override;
  // Nothing moves; a recorded run keeps the frame all the same, so that a replay runs as long as
  // the match did.
  void Update(int32_t lag) override;
  void Draw() override;

 private:
  IScreenHost& host_;
  TScreenParts& parts_;
};

}  // namespace bb
