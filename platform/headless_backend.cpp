// The headless backend: memory only, no window system, no real clock. Time moves only when a
// caller waits or advances it, so every run with the same script gives the same frames.
#include "platform/headless_backend.h"

#include <algorithm>
#include <cstring>

#include "platform/keys.h"

namespace bb {

THeadlessBackend::THeadlessBackend(uint32_t clockStart) : now_(clockStart) {}

void THeadlessBackend::OpenVideo(int32_t, int32_t, bool fullScreen) {
  videoOpen_ = true;
  fullScreen_ = fullScreen;
}

// The band is copied only when the kept frame already has the new frame's size; otherwise the
// whole frame is taken and the row range is ignored.
void THeadlessBackend::Present(const TSurface& frame, int32_t firstRow, int32_t lastRow) {
  ++presentCount_;
  if (lastFrame_.Width() != frame.Width() || lastFrame_.Height() != frame.Height()) {
    lastFrame_.CopyFrom(frame);
    return;
  }
  // The second clamp starts at firstRow, so the row count below can't go negative before it
  // becomes a size_t. With height 600, rows 590 to 700 copy 10 rows, and rows 50 to 20 copy none.
  firstRow = std::clamp(firstRow, 0, frame.Height());
  lastRow = std::clamp(lastRow, firstRow, frame.Height());
  const size_t width = size_t(frame.Width());
  std::memcpy(lastFrame_.Pixels() + size_t(firstRow) * width,
              frame.Pixels() + size_t(firstRow) * width,
              size_t(lastRow - firstRow) * width * sizeof(uint16_t));
}

bool THeadlessBackend::WaitEvent(TEvent& event, uint32_t timeoutMs) {
  // With nothing queued, the whole timeout passes on the virtual clock at once; taking a queued
  // event costs no time.
  if (events_.empty()) {
    Advance(timeoutMs);
    return false;
  }
  event = std::move(events_.front());
  events_.pop_front();
  // The machine's state changes when its event is taken, as a real keyboard's would.
  switch (event.Kind) {
    case TEventKind::KeyDown:
      // The mask keeps the index inside the 256 entries: code 300 lands on entry 44.
      keys_[event.Key & 255] = true;
      break;
    case TEventKind::KeyUp:
      keys_[event.Key & 255] = false;
      break;
    case TEventKind::Activated:
      active_ = true;
      break;
    case TEventKind::Deactivated:
      active_ = false;
      break;
    default:
      break;
  }
  return true;
}

void THeadlessBackend::ReadKeyboard(std::array<bool, 256>& down) {
  // Inactivity only hides keys_, so a key still held shows as down again after reactivation.
  if (active_)
    down = keys_;
  else
    down.fill(false);
}

std::vector<TControllerState> THeadlessBackend::ReadControllers() {
  if (!active_) return {};
  return controllers_;
}

void THeadlessBackend::StartTextInput(const TRect&) { textInput_ = true; }

void THeadlessBackend::ShowMessage(TMessageKind kind, const std::string& caption,
                                   const std::string& text) {
  // Recorded before the view is looked up, so Messages() lists the box even when no view is set.
  messages_.push_back({kind, caption, text});
  if (!MessageView()) return;
  // A box nobody scripted an answer for is closed as Enter would close it.
  if (events_.empty()) PushKeyDown(vk::Return);
  // Quit goes to the front, so the next WaitEvent returns it ahead of anything still queued.
  if (MessageView()->Show(kind, caption, text) == TMessageOutcome::Quit)
    events_.push_front(TEvent{.Kind = TEventKind::Quit});
}

void THeadlessBackend::PushKeyDown(uint16_t key, TShiftState shift) {
  TEvent event;
  event.Kind = TEventKind::KeyDown;
  event.Key = key;
  event.Shift = shift;
  Push(event);
}

void THeadlessBackend::PushKeyUp(uint16_t key, TShiftState shift) {
  TEvent event;
  event.Kind = TEventKind::KeyUp;
  event.Key = key;
  event.Shift = shift;
  Push(event);
}

void THeadlessBackend::PushText(const std::string& utf8) {
  TEvent event;
  event.Kind = TEventKind::TextInput;
  event.Text = utf8;
  Push(event);
}

void THeadlessBackend::PushMouseMove(int32_t x, int32_t y) {
  TEvent event;
  event.Kind = TEventKind::MouseMove;
  event.X = x;
  event.Y = y;
  Push(event);
}

void THeadlessBackend::PushClick(int32_t x, int32_t y, TMouseButton button) {
  TEvent event;
  event.Kind = TEventKind::MouseDown;
  event.X = x;
  event.Y = y;
  event.Button = button;
  Push(event);
  // Push stored a copy, so the same event can be reused for the release, with its position and
  // button unchanged.
  event.Kind = TEventKind::MouseUp;
  Push(event);
}

// IsActive() doesn't change here, but when WaitEvent takes the event.
void THeadlessBackend::PushActive(bool active) {
  TEvent event;
  event.Kind = active ? TEventKind::Activated : TEventKind::Deactivated;
  Push(event);
}

void THeadlessBackend::PushQuit() {
  TEvent event;
  event.Kind = TEventKind::Quit;
  Push(event);
}

}  // namespace bb
