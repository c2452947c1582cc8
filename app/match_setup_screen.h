#pragma once
// The match setup screen over the title: the rules of the matches started from it (round wins,
// time limit, sudden death, hit-point cap, healing, equal starts, the power-up set). The arrow
// keys, the mouse and the controllers move through the rules; every change is put in force and
// kept at once (the rules.* settings); Esc or the last row goes back to the title.
#include <cstdint>
#include <vector>

#include "app/menu_panel.h"
#include "app/screen.h"
#include "app/screen_host.h"
#include "settings/rules_menu.h"

namespace bb {

inline constexpr TMenuPanel kRulesPanel{.Bounds = {160, 130, 640, 470},
                                        .RowTop = 180,
                                        .RowHeight = 26,
                                        .LabelX = 190,
                                        .ValueX = 360,
                                        .TextDrop = 6};
// The title screen's way in, under the options button, and its key.
inline constexpr TRect kRulesButton{700, 64, 792, 88};
inline constexpr uint16_t kRulesKey = 118;  // F7

// The title screen's button, lit while the mouse is over it.
void DrawRulesButton(TTextCanvas& canvas, bool lit);
// What the panel shows as the menu stands, and the panel drawn.
TMenuView MatchSetupView(const TRulesMenu& menu);
void DrawMatchSetup(TTextCanvas& canvas, const TRulesMenu& menu);

class TTitleScreen;

class TMatchSetupScreen : public TScreen {
 public:
  TMatchSetupScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title);

  const TRulesMenu& Menu() const { return menu_; }

  uint8_t GameState() const override { return kStateTitle; }
  // Takes every event but the screenshot key and Alt+Enter.
  bool HandleEvent(const TEvent& event) override;
  bool NeedsFrame(bool eventsSinceFrame) override;
  const char* Backdrop() const override { return "title"; }
  // The controllers: a push moves the menu once.
  void Update(int32_t lag) override;
  void Draw() override;
  std::string_view Music() const override { return "title"; }

 private:
  void Move(TMenuMove move);

  IScreenHost& host_;
  TScreenParts& parts_;
  TTitleScreen& title_;
  TRulesMenu menu_;
  std::vector<TControllerState> lastPads_;
  bool closed_ = false;
};

}  // namespace bb
