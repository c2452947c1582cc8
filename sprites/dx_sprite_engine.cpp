/*
 * Points the root engine at the display's back buffer while the display is set up, driven by the
 * reports that arrive once SetDXDraw has registered this client.
 */
#include "sprites/dx_sprite_engine.h"

namespace bb {

TDXSpriteEngine::~TDXSpriteEngine() { SetDXDraw(nullptr); }

void TDXSpriteEngine::SetDXDraw(TDisplay* display) {
  if (display_) {
    TDisplay* old = display_;
    // Cleared before Unregister, which may report back into DisplayReport while the binding is
    // being undone.
    display_ = nullptr;
    old->Unregister(this);
  }
  display_ = display;
  if (display_) display_->Register(this);
}

bool TDXSpriteEngine::Renders() const { return display_ && display_->Initialized(); }

void TDXSpriteEngine::Render() {
  if (Renders()) Engine.RenderAll();
}

void TDXSpriteEngine::DisplayReport(TDisplay& display, TDisplayReport report) {
  switch (report) {
    case TDisplayReport::Initialize:
      Engine.SetSurface(&display.Surface());
      break;
    case TDisplayReport::Finalize:
      // Only the surface goes: the engine keeps its last view size.
      Engine.SetSurface(nullptr);
      break;
    case TDisplayReport::Destroy:
      // The back buffer goes with the display: never keep pointing at it.
      Engine.SetSurface(nullptr);
      if (display_ == &display) SetDXDraw(nullptr);
      break;
    case TDisplayReport::Restore:
      break;
  }
}

}  // namespace bb
