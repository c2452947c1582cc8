#pragma once
// The sprite engine component: owns the root engine and keeps it painting onto the back buffer
// of the display it is bound to, whenever that display is set up.
#include <cstdint>

#include "platform/display.h"
#include "sprites/sprite.h"

namespace bb {

class TDXSpriteEngine : public IDisplayClient {
 public:
  TDXSpriteEngine() = default;
  // Unbinds from the display first, then frees the whole tree.
  ~TDXSpriteEngine() override;
  TDXSpriteEngine(const TDXSpriteEngine&) = delete;
  TDXSpriteEngine& operator=(const TDXSpriteEngine&) = delete;

  // The root under which every sprite of the game is made.
  TSpriteEngine Engine;

  // The display bound to (none by default); not owned.
  TDisplay* DXDraw() const { return display_; }
  // Unregisters from the bound display (which, if initialised, reports Finalize: the engine
  // loses its surface), then registers with the new one (which, if initialised, reports
  // Initialize at once).
  void SetDXDraw(TDisplay* display);

  // Steps every sprite, always.
  void Update(int32_t lag) { Engine.Update(lag); }
  // Whether Render paints: while a display is bound and initialised.
  bool Renders() const;
  // Paints every sprite when Renders.
  void Render();
  // Frees the sprites killed since the last Purge.
  void Purge() { Engine.Purge(); }

  void DisplayReport(TDisplay& display, TDisplayReport report) override;

 private:
  TDisplay* display_ = nullptr;
};

}  // namespace bb
