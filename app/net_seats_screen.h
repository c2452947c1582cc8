#pragma once
// The network seats screen over the title, opened with F6 (or the seats button) while hosting:
// for every seat the chosen level offers, who plays it. The first seat is the host's own; each
// other goes to a joiner (joiners take theirs in the order they join, one or two seats each), the
// computer at a strength, a second person at this machine (a key set or a controller), or past
// the first two to nobody. Up and Down choose a seat, Left and Right (or a click, a right click
// back) change who plays it; every change is in force at once and kept for the run. Esc, F6 or
// the last row go back to the title; F5 goes back and changes the network role.
#include <cstdint>
#include <vector>

#include "app/menu_panel.h"
#include "app/net_seat_plan.h"
#include "app/screen.h"
#include "app/screen_host.h"

namespace bb {

inline constexpr TRect kNetSeatsPanel{100, 90, 700, 510};

// Row r (the seats, then the way back).
TRect NetSeatRowRect(size_t row);

// What the panel shows.
struct TNetSeatsView {
  std::string Level;
  size_t Seats = 2;
  TNetSeatPlan Plan;
};
// Every text of the panel where it goes.
std::vector<TLaidText> LayOutNetSeats(TTextCanvas& canvas, const TNetSeatsView& view);

class TTitleScreen;

class TNetSeatsScreen : public TScreen {
 public:
  TNetSeatsScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title);

  size_t Seats() const { return view_.Seats; }
  size_t Selected() const { return selected_; }

  uint8_t GameState() const override { return kStateTitle; }
  // Takes every event but the screenshot key and Alt+Enter.
  bool HandleEvent(const TEvent& event) override;
  bool NeedsFrame(bool eventsSinceFrame) override;
  const char* Backdrop() const override { return "title"; }
  void Draw() override;
  std::string_view Music() const override { return "title"; }

 private:
  // The selected seat's choice moves by direction to the next that fits beside the others.
  void Step(int32_t direction);
  void Close();
  bool TakeKey(const TEvent& event);
  bool TakeClick(const TEvent& event);

  IScreenHost& host_;
  TScreenParts& parts_;
  TTitleScreen& title_;
  TNetSeatsView view_;
  size_t selected_ = 1;
  bool closed_ = false;
};

}  // namespace bb
