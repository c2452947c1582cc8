#pragma once
// The seat setup screen over the title: for every seat the chosen level offers, who plays it (a
// person on a key set or a game controller, the computer at a strength, or nobody for seats
// three and four), the seat's name and what it starts with. Up and Down choose a seat, Left and
// Right (or a click, a right click back) change who plays it, Tab or a click goes into its name
// box; every change is in force at once: seats one and two are the title's two players, and the
// seats are kept for the rest of the run. Esc, F6 or the last row go back to the title.
#include <array>
#include <cstdint>
#include <vector>

#include "app/menu_panel.h"
#include "app/screen.h"
#include "app/screen_host.h"
#include "app/seat_plan.h"
#include "ui/widgets.h"

namespace bb {

inline constexpr TRect kSeatsPanel{100, 90, 700, 510};
// The title screen's way in, under the options button, and its key.
inline constexpr TRect kSeatsButton{700, 36, 792, 60};
inline constexpr uint16_t kSeatsKey = 117;  // F6

// Row r (the seats, then the way back) and the parts of a seat's row.
TRect SeatRowRect(size_t row);
TRect SeatChoiceRect(size_t seat);
TRect SeatNameRect(size_t seat);

// The title screen's button, lit while the mouse is over it.
void DrawSeatsButton(TTextCanvas& canvas, bool lit);

// What the panel shows, apart from the name boxes.
struct TSeatSetupView {
  std::string Level;
  size_t Seats = 2;
  std::array<TSeatOption, kMaxPlanSeats> Options;
  // Whether every seat starts alike (the match rules' equal starts).
  bool EqualStarts = false;
};
// Every text of the panel where it goes.
std::vector<TLaidText> LayOutSeatSetup(TTextCanvas& canvas, const TSeatSetupView& view);

class TTitleScreen;

class TSeatSetupScreen : public TScreen {
 public:
  TSeatSetupScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title);
  ~TSeatSetupScreen() override;

  size_t Seats() const { return view_.Seats; }
  size_t Selected() const { return selected_; }
  const TEdit& NameBox(size_t seat) const { return names_.at(seat); }

  uint8_t GameState() const override { return kStateTitle; }
  // Takes every event but the screenshot key and Alt+Enter.
  bool HandleEvent(const TEvent& event) override;
  bool NeedsFrame(bool eventsSinceFrame) override;
  const char* Backdrop() const override { return "title"; }
  void Draw() override;
  std::string_view Music() const override { return "title"; }

 private:
  // The selected seat's choice moves by direction; its name follows when it was a default one.
  void Step(int32_t direction);
  void Select(size_t row);
  // The seats as shown, to the host's plan and the title's boxes and choices.
  void Keep();
  void Close();
  bool TakeKey(const TEvent& event);
  bool TakeClick(const TEvent& event);

  IScreenHost& host_;
  TScreenParts& parts_;
  TTitleScreen& title_;
  TSeatSetupView view_;
  std::array<TEdit, kMaxPlanSeats> names_;
  TControlSet controls_;
  size_t selected_ = 0;
  bool closed_ = false;
};

}  // namespace bb
