#pragma once
// The result screen: who won and who lost, the rematch button with the run's tally beside it.
// Enter ends the program; Space or the button plays the same level again.
#include <cstdint>

#include "app/screen.h"
#include "app/screen_host.h"
#include "platform/geometry.h"

namespace bb {

// The result screen's rematch button (the Space key does the same).
constexpr TRect kRematchButton{100, 368, 270, 396};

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
