#pragma once
// The play screen: the session runs the match one tick a frame and draws it; over it the help
// block, the hit-point bars, and the cursor. P or Pause stands the match still under the pause
// panel (go on, back to the title, quit); the exit button ends the program. When the result is
// in, the result screen follows.
#include <cstdint>
#include <optional>

#include "app/pause_panel.h"
#include "app/screen.h"
#include "app/screen_host.h"

namespace bb {

// The music of the play screen when the level names no theme.
constexpr const char* kDefaultPlayMusic = "field";

class TPlayScreen : public TScreen {
 public:
  TPlayScreen(IScreenHost& host, TScreenParts& parts) : host_(host), parts_(parts) {}

  uint8_t GameState() const override { return kStatePlaying; }
  void KeyDown(uint16_t key, TShiftState shift) override;
  void MouseMove(int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, int32_t x, int32_t y) override;
  const char* Backdrop() const override { return "Frame"; }
  void Update(int32_t lag) override;
  void Draw() override;
  std::string_view Music() const override;

 private:
  bool InExitButton(int32_t x, int32_t y) const;
  void Choose(TPauseChoice choice);
  // The help block, the labels and the round trip over the match's picture.
  void DrawTexts();

  IScreenHost& host_;
  TScreenParts& parts_;
  // What the last Update did: ran a tick; the round trip to the other side then (network play).
  bool ticked_ = false;
  std::optional<uint32_t> roundTrip_;
  TPausePanel pause_;
};

}  // namespace bb
