#pragma once
// One screen of the window (the title, the options over it, play, the result). The form holds
// the screens on a stack and hands the one on top its events and its frame: the form's own
// handlers (FormKeyDown, DXDrawMouseMove, DXDrawMouseUp) pass on what they do not answer
// themselves, and the frame updates the screen, then draws it.
#include <cstdint>
#include <string_view>

#include "app/game_state.h"
#include "platform/input.h"

namespace bb {

class TScreen {
 public:
  virtual ~TScreen() = default;

  // The game state the form shows while this screen is on top: 0 title, 1 playing, 2 result.
  virtual uint8_t GameState() const = 0;

  // An event before the form's handlers see it; true when the screen took it whole (the
  // handlers then never see it).
  virtual bool HandleEvent(const TEvent& /*event*/) { return false; }
  // The widgets' turn at an event, after the form's handlers for a key and before them for a
  // mouse release; true when a widget took it.
  virtual bool WidgetsEvent(const TEvent& /*event*/) { return false; }
  // What the form's handlers pass on.
  virtual void KeyDown(uint16_t /*key*/, TShiftState /*shift*/) {}
  virtual void MouseMove(int32_t /*x*/, int32_t /*y*/) {}
  virtual void MouseUp(TMouseButton /*button*/, int32_t /*x*/, int32_t /*y*/) {}
  // Whether this frame must be drawn; eventsSinceFrame: events came since the last frame. A
  // screen on which nothing moves by itself skips frames that would draw what is shown.
  virtual bool NeedsFrame(bool /*eventsSinceFrame*/) { return true; }
  // The picture the screen starts with over the whole back buffer (the frame need not be
  // cleared under it); none: the frame is cleared to black first.
  virtual const char* Backdrop() const { return nullptr; }
  // Once a frame, before Draw: the screen moves on (the play screen runs the match).
  virtual void Update(int32_t /*lag*/) {}
  virtual void Draw() = 0;

  // The music that goes with the screen (empty: none).
  virtual std::string_view Music() const { return ""; }
};

}  // namespace bb
