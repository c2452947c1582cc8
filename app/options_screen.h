#pragma once
// The options screen as drawn over the title picture: a panel listing the options menu's rows,
// the selected one lit, the menu's message and the keys that work here; which row a mouse point
// is on; and the title screen's button that opens it.
#include <cstdint>
#include <optional>

#include "app/menu_panel.h"
#include "app/screen.h"
#include "app/screen_host.h"
#include "platform/geometry.h"
#include "platform/text_canvas.h"
#include "settings/options_menu.h"

namespace bb {

constexpr TRect kOptionsPanel{140, 30, 660, 572};
// The rows close together, the line of keys right under the menu's message.
inline constexpr TMenuPanel kOptionsMenuPanel{.Bounds = kOptionsPanel,
                                              .RowTop = kOptionsPanel.Top + 42,
                                              .RowHeight = 20,
                                              .LabelX = kOptionsPanel.Left + 40,
                                              .ValueX = kOptionsPanel.Left + 230,
                                              .TextDrop = 2,
                                              .NoteGap = 6,
                                              .HintUnderNote = 20};
// The title screen's way in, and its key (F2: a letter would go into a name box).
constexpr TRect kOptionsButton{700, 8, 792, 32};
constexpr uint16_t kOptionsKey = 113;

// The row of the menu under (x, y), if any.
std::optional<size_t> OptionsRowAt(const TOptionsMenu& menu, int32_t x, int32_t y);
void DrawOptionsScreen(const TOptionsMenu& menu, TTextCanvas& canvas);
// The title screen's options button, lit while the mouse is over it.
void DrawOptionsButton(TTextCanvas& canvas, bool lit);

class TTitleScreen;

// The options screen itself, over the title: the arrow keys, the mouse and the controllers move
// through the menu, every change is put in force at once, and leaving it goes back to the title.
class TOptionsScreen : public TScreen {
 public:
  TOptionsScreen(IScreenHost& host, TScreenParts& parts, TTitleScreen& title);

  const TOptionsMenu& Menu() const { return menu_; }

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
  TOptionsMenu menu_;
  // The controllers' directions and button in the last frame.
  std::vector<TControllerState> lastPads_;
  bool closed_ = false;
};

}  // namespace bb
