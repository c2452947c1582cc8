#include "ui/window_messages.h"

#include "platform/keys.h"
#include "ui/message_box.h"

namespace bb {
namespace {

constexpr int32_t kDisplayWidth = 800, kDisplayHeight = 600;
// Each wait is bounded, so that nothing waits long unseen.
constexpr uint32_t kWaitMs = 250;

bool ClosesTheBox(const TEvent& event) {
  return event.Kind == TEventKind::KeyDown &&
         (event.Key == vk::Return || event.Key == vk::Space || event.Key == vk::Escape);
}

}  // namespace

TMessageOutcome TWindowMessages::Show(TMessageKind, const std::string& caption,
                                      const std::string& text) {
  IBackend& backend = display_.Backend();
  if (!backend.VideoOpen()) return TMessageOutcome::NotShown;
  // Over the picture the player was looking at (black when there is none yet).
  const TSurface& shown = display_.Surface();
  TSurface picture(kDisplayWidth, kDisplayHeight);
  if (shown.Width() == kDisplayWidth && shown.Height() == kDisplayHeight) picture.CopyFrom(shown);
  const TSurface under = picture;
  TTextCanvas canvas(picture, display_.Canvas().Fonts());
  const TMessageLayout layout = LayOutMessage(canvas.Fonts(), caption, text);

  bool pushed = false;
  const auto draw = [&] {
    picture.CopyFrom(under);
    DrawMessageBox(canvas, layout, pushed);
    backend.Present(picture);
  };
  draw();
  TMessageOutcome outcome = TMessageOutcome::Closed;
  for (bool open = true; open;) {
    TEvent event;
    if (!backend.WaitEvent(event, kWaitMs)) continue;
    switch (event.Kind) {
      case TEventKind::Quit:
        outcome = TMessageOutcome::Quit;
        open = false;
        break;
      case TEventKind::MouseDown:
        if (event.Button == TMouseButton::Left && Contains(layout.OkButton, event.X, event.Y)) {
          pushed = true;
          draw();
        }
        break;
      case TEventKind::MouseUp:
        if (pushed && Contains(layout.OkButton, event.X, event.Y)) open = false;
        if (pushed) {
          pushed = false;
          draw();
        }
        break;
      case TEventKind::Activated:
        draw();
        break;
      default:
        if (ClosesTheBox(event)) open = false;
        break;
    }
  }
  // The picture under the box comes back with the next frame: the display presents it whole.
  backend.Present(under);
  display_.Invalidate();
  return outcome;
}

}  // namespace bb
