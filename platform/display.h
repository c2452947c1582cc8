#pragma once
// The display: an 800 x 600 16-bit back buffer shown in a window or full screen. Components
// bound to it (the image list, the sprite engine) are told when it is set up and torn down.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/color.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"

namespace bb {

class TDisplay;

enum class TDisplayReport {
  Initialize,  // the display has been set up (the back buffer is new)
  Restore,     // its surfaces have been (re)built: images prepare here
  Finalize,    // it is being torn down: nothing can be drawn until the next Initialize
  Destroy,     // the display object itself is going away
};

// A component bound to the display.
class IDisplayClient {
 public:
  virtual ~IDisplayClient() = default;
  virtual void DisplayReport(TDisplay& display, TDisplayReport report) = 0;
};

// What the mouse pointer over the display looks like.
enum class TPointer { None = -1, Default = 0 };

// Frame of the window when it is not full screen.
enum class TBorderStyle { Dialog, Sizeable, None };

class TDisplay {
 public:
  static constexpr int32_t kWidth = 800;
  static constexpr int32_t kHeight = 600;
  static constexpr int32_t kBitCount = 16;  // RGB565

  TDisplay(IBackend& backend, TFontRenderer& fonts);
  // Finalises (when initialised), reports Destroy to every client and closes the window.
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // The doFullScreen option; the game changes it only while the display is finalised.
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

  // Sets the display up (finalising it first when initialised; opens or reconfigures the window;
  // a new black back buffer), then reports Initialize and Restore. Throws EDisplayError "Display
  // mode cannot be changed (800x600 16bit)" when it cannot (the backend's reason printed on
  // stderr), leaving the display finalised.
  void Initialize();
  // Reports Finalize, then releases the back buffer (Surface() is empty until the next
  // Initialize); the window stays open. No-op when not initialised.
  void Finalize();
  bool Initialized() const { return initialized_; }
  // Initialised, not inside Initialize/Finalize, and the back buffer exists.
  bool Ready() const;

  // The back buffer and its one text canvas (kept with its settings from frame to frame).
  TSurface& Surface() { return backBuffer_; }
  TTextCanvas& Canvas() { return canvas_; }

  // Presents the back buffer; skips the backend when it equals the frame last presented.
  // Does nothing while not initialised. Returns whether a frame went to the backend.
  bool Flip();
  // Forces the next Flip to present (after the window was re-created or exposed).
  void Invalidate() { lastPresentedValid_ = false; }

  // The pointer shown over the display.
  void SetPointer(TPointer pointer);
  TPointer Pointer() const { return pointer_; }
  void SetBorderStyle(TBorderStyle style);
  TBorderStyle BorderStyle() const { return borderStyle_; }

  // Remembers the window placement; RestoreWindowState puts it back and forgets it (no-op when
  // nothing is remembered).
  void SaveWindowState();
  void RestoreWindowState();

  // The 256-entry colour table (RGBQUAD order: blue, green, red, reserved). A 16-bit display
  // has no palette: the table is kept as data.
  using TColorTable = bb::TColorTable;
  void ApplyPalette(const TColorTable& table);
  const TColorTable& ColorTable() const { return colorTable_; }
  const TColorTable& DefaultColorTable() const { return defaultColorTable_; }

  // Components bound to the display. A client registered while the display is initialised is
  // told Initialize and Restore at once; unregistering an initialised display's client tells
  // it Finalize.
  void Register(IDisplayClient* client);
  void Unregister(IDisplayClient* client);

  IBackend& Backend() { return backend_; }

 private:
  void Report(TDisplayReport report);

  IBackend& backend_;
  TSurface backBuffer_;
  TTextCanvas canvas_;
  TSurface lastPresented_;
  bool lastPresentedValid_ = false;
  bool fullScreen_ = false;
  bool initialized_ = false;
  bool changing_ = false;
  TPointer pointer_ = TPointer::Default;
  TBorderStyle borderStyle_ = TBorderStyle::Dialog;
  std::optional<TWindowPlacement> savedPlacement_;
  TColorTable colorTable_{};
  TColorTable defaultColorTable_{};
  std::vector<IDisplayClient*> clients_;
};

}  // namespace bb
