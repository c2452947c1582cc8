#pragma once
// The one seam between the game and the machine: clock, window, events, keyboard, game
// controllers, text input and message boxes. Two implementations: the SDL backend for the real
// game and the headless backend for tests and the command line. Nothing above this file
// includes SDL.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/surface.h"

namespace bb {

struct TShiftState {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
  bool operator==(const TShiftState&) const = default;
};

enum class TMouseButton { Left, Right, Middle };

enum class TEventKind {
  MouseMove,    // X, Y
  MouseDown,    // Button, X, Y
  MouseUp,      // Button, X, Y
  KeyDown,      // Key, Shift, Repeat
  KeyUp,        // Key, Shift
  TextInput,    // Text: committed UTF-8 text (typed, or composed by an input method)
  Activated,    // the window became the active one
  Deactivated,  // the window lost the focus
  Quit,         // the user asked to close the window
};

struct TEvent {
  TEventKind Kind = TEventKind::MouseMove;
  // Mouse position in display pixels (0..799, 0..599) whatever the window's scaling.
  int32_t X = 0;
  int32_t Y = 0;
  TMouseButton Button = TMouseButton::Left;
  // Virtual key code (see keys.h); 0 for keys the game has no code for.
  uint16_t Key = 0;
  TShiftState Shift;
  bool Repeat = false;  // key auto-repeat
  std::string Text;
};

// One game controller (or joystick) as the game reads it: d-pad or left stick, and a face
// button.
struct TControllerState {
  bool Up = false, Down = false, Left = false, Right = false;
  bool Bomb = false;
  bool operator==(const TControllerState&) const = default;
};

// The window's position and size, remembered across switches to full screen.
struct TWindowPlacement {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TWindowPlacement&) const = default;
};

enum class TMessageKind { Information, Error };

// How a message box drawn in the game's window ended.
enum class TMessageOutcome {
  NotShown,  // it could not be drawn there (no window): the system's box is shown instead
  Closed,    // OK, Enter, Space, Esc
  Quit,      // the window was closed, or the program was asked to end (SIGTERM, SIGINT)
};

// Draws message boxes in the game's own window, in the game's look and font, and runs them
// modally on the backend's events.
class IMessageView {
 public:
  virtual ~IMessageView() = default;
  virtual TMessageOutcome Show(TMessageKind kind, const std::string& caption,
                               const std::string& text) = 0;
};

class IBackend {
 public:
  virtual ~IBackend() = default;

  // "sdl" or "headless".
  virtual const char* Name() const = 0;

  // --- Clock ---
  // Milliseconds since an arbitrary start, monotonic, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;
  // A finer counter for seeding, monotonic.
  virtual uint64_t HighResolutionCounter() = 0;

  // --- Video ---
  // Opens (first call) or reconfigures the window for a width x height picture, in desktop
  // full screen (the picture scaled, aspect kept, letterboxed) or as a window. Throws
  // EDisplayError when no real display can be had.
  virtual void OpenVideo(int32_t width, int32_t height, bool fullScreen) = 0;
  // Takes the window down (the display is finalised); a later OpenVideo brings it back.
  virtual void CloseVideo() = 0;
  virtual bool VideoOpen() const = 0;
  // Shows the frame. Only rows [firstRow, lastRow) may differ from the frame presented before
  // (the caller skips frames identical to it), so a backend that keeps its last picture need
  // take no other rows. A caller that does not know the last frame gives every row.
  virtual void Present(const TSurface& frame, int32_t firstRow, int32_t lastRow) = 0;
  // Shows the whole frame.
  void Present(const TSurface& frame) { Present(frame, 0, frame.Height()); }
  // Mouse pointer over the picture shown or hidden.
  virtual void SetPointerVisible(bool visible) = 0;
  // A sizeable frame (true) or a fixed dialog frame (false) while windowed.
  virtual void SetResizable(bool resizable) = 0;
  // How the picture is scaled to the window: blended (true) or whole pixels (false, the
  // default); shown at once.
  virtual void SetSmoothScaling(bool smooth) = 0;
  // The window's caption (the language of the texts changed), at once and for windows to come.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual TWindowPlacement GetWindowPlacement() = 0;
  virtual void SetWindowPlacement(const TWindowPlacement& placement) = 0;

  // --- Events ---
  // Waits at most timeoutMs for the next event and returns true with it, or false when none
  // came in time. Headless: returns the next scripted event due, else advances its virtual
  // clock by the timeout and returns false.
  virtual bool WaitEvent(TEvent& event, uint32_t timeoutMs) = 0;
  // True while the window is the active (focused) one.
  virtual bool IsActive() const = 0;

  // --- Keyboard and controllers, read once per frame ---
  // The down state of every virtual key code 0..255 right now; all up while not active.
  virtual void ReadKeyboard(std::array<bool, 256>& down) = 0;
  // The attached controllers in the order they were attached; none while not active.
  virtual std::vector<TControllerState> ReadControllers() = 0;

  // --- Text input for the name boxes (input methods compose into TextInput events) ---
  virtual void StartTextInput(const TRect& area) = 0;
  virtual void StopTextInput() = 0;
  virtual std::string ClipboardText() = 0;

  // --- Modal message box with one OK button; returns when it is closed ---
  // Drawn by the message view when one is set, else the system's box. A request to end the
  // program while it is shown closes it and comes as the next event (Quit).
  virtual void ShowMessage(TMessageKind kind, const std::string& caption,
                           const std::string& text) = 0;
  // The view message boxes are drawn with (not owned; none: the system's box).
  void SetMessageView(IMessageView* view) { messageView_ = view; }
  IMessageView* MessageView() const { return messageView_; }

 private:
  IMessageView* messageView_ = nullptr;
};

}  // namespace bb
