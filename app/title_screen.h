#pragma once
// The title screen: the title picture under the name boxes, the level list and who plays each
// side; the options button (F2); F3 and F4 step the players' choices; F5 chooses a network role
// (net_title.cpp), and F6 while hosting the network seats screen; otherwise F6 opens the seat
// setup; F7 opens the match setup; the line at the bottom names these keys. A release in the start
// area starts the match.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/net_seat_plan.h"
#include "app/screen.h"
#include "app/screen_host.h"
#include "platform/geometry.h"

namespace bb {

constexpr TRect kStartArea{580, 440, 660, 520};

class TTitleScreen : public TScreen {
 public:
  TTitleScreen(IScreenHost& host, TScreenParts& parts);

  uint8_t GameState() const override { return kStateTitle; }
  // The widgets' turn at an event, with the click or tick of what it changed; true when one
  // took it.
  bool WidgetsEvent(const TEvent& event) override;
  void KeyDown(uint16_t key, TShiftState shift) override;
  void MouseUp(TMouseButton button, int32_t x, int32_t y) override;
  bool NeedsFrame(bool eventsSinceFrame) override;
  const char* Backdrop() const override { return "title"; }
  void Draw() override;
  std::string_view Music() const override { return "title"; }

  // The players' choices were set from outside (the seat setup screen): the default names go
  // by them from now on.
  void ChoicesSet();
  // What is shown is no longer in the back buffer (a screen was drawn over it).
  void Invalidate() { shown_.reset(); }
  // The role chosen with F5, its address read from the box; false (told why) when the box does
  // not hold one. True at once when no role was chosen here.
  bool ReadNetAddress();
  // Who plays each seat of a match hosted from here (the network seats screen's).
  const TNetSeatPlan& NetSeatPlan() const { return netPlan_; }
  void SetNetSeatPlan(const TNetSeatPlan& plan);

 private:
  // What a frame shows besides its fixed picture.
  struct TView {
    const uint16_t* BackBuffer = nullptr;
    std::string Name1, Name2, Level;
    size_t Caret1 = 0, Caret2 = 0;
    bool Selection1 = false, Selection2 = false, DroppedDown = false;
    int32_t LevelIndex = -1;
    std::array<int32_t, 2> Choices{};
    const TControl* Focused = nullptr;
    bool Hosting = false, Joining = false;
    int32_t NetSeats = 2;
    std::string NetStatus;
    bool operator==(const TView&) const = default;
  };
  TView View() const;
  // A player's choice changed: a name box still empty or holding the name the computer was
  // given takes the new choice's default name.
  void PlayerChoiceChanged(size_t player);
  // A role from the command line shows from the start, as F5 would show it (net_title.cpp).
  void ShowNetRole();
  // F5: local, host, join, local again (net_title.cpp).
  void CycleNetRole();
  // F6 or the seats button while hosting: the network seats screen over this one (net_title.cpp).
  void OpenNetSeats();
  // The seats a match hosted from here would have on the chosen level.
  int32_t HostedSeats() const;
  void DrawNetTitle();
  // F7 or its button: the match setup screen over this one; F6 or its: the seat setup.
  void OpenMatchSetup();
  void OpenSeatSetup();

  IScreenHost& host_;
  TScreenParts& parts_;
  // The choices as they were before the last change (for the default names).
  std::array<int32_t, 2> choices_{};
  // The role F5 chose (none: the command line's, or a local match).
  std::optional<bool> hosting_;
  // Who plays each seat of a match hosted from here.
  TNetSeatPlan netPlan_;
  std::optional<TView> shown_;
};

}  // namespace bb
