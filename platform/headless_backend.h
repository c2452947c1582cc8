#pragma once
// The backend for tests and the command line: no window, a virtual millisecond clock that only
// moves when waited on or advanced, scripted events and key states, recorded message boxes (run
// by the message view too when one is set) and presented frames. Deterministic.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/text_canvas.h"

namespace bb {

class THeadlessBackend : public IBackend {
 public:
  explicit THeadlessBackend(uint32_t clockStart = 1000000);

  const char* Name() const override { return "headless"; }
  uint32_t TickCount() override { return now_; }
  uint64_t HighResolutionCounter() override { return counter_; }
  void OpenVideo(int32_t width, int32_t height, bool fullScreen) override;
  void CloseVideo() override { videoOpen_ = false; }
  bool VideoOpen() const override { return videoOpen_; }
  using IBackend::Present;
  // LastPresented() is the whole frame either way: the rows outside the band are already there.
  void Present(const TSurface& frame, int32_t firstRow, int32_t lastRow) override;
  void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
  void SetResizable(bool resizable) override { resizable_ = resizable; }
  void SetSmoothScaling(bool smooth) override { smoothScaling_ = smooth; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  const std::string& Caption() const { return caption_; }
  TWindowPlacement GetWindowPlacement() override { return placement_; }
  void SetWindowPlacement(const TWindowPlacement& placement) override { placement_ = placement; }
  bool WaitEvent(TEvent& event, uint32_t timeoutMs) override;
  bool IsActive() const override { return active_; }
  void ReadKeyboard(std::array<bool, 256>& down) override;
  std::vector<TControllerState> ReadControllers() override;
  void StartTextInput(const TRect& area) override;
  void StopTextInput() override { textInput_ = false; }
  std::string ClipboardText() override { return clipboard_; }
  void ShowMessage(TMessageKind kind, const std::string& caption, const std::string& text) override;

  // --- Driving it ---
  void Advance(uint32_t ms) {
    now_ += ms;
    counter_ += uint64_t(ms) * 1000;
  }
  void SetClock(uint32_t now) { now_ = now; }
  // Queues an event for the next WaitEvent calls, in order.
  void Push(const TEvent& event) { events_.push_back(event); }
  // Helpers that queue the events a real keyboard/mouse would give; key state changes with
  // them when the event is taken.
  void PushKeyDown(uint16_t key, TShiftState shift = {});
  void PushKeyUp(uint16_t key, TShiftState shift = {});
  void PushText(const std::string& utf8);
  void PushMouseMove(int32_t x, int32_t y);
  void PushClick(int32_t x, int32_t y, TMouseButton button = TMouseButton::Left);
  void PushActive(bool active);
  void PushQuit();
  // Sets a key's state directly (for scripted play: applied before a frame's snapshot).
  void SetKey(uint16_t key, bool down) { keys_[key & 255] = down; }
  void SetControllers(std::vector<TControllerState> controllers) {
    controllers_ = std::move(controllers);
  }
  void SetClipboard(std::string text) { clipboard_ = std::move(text); }
  bool PendingEvents() const { return !events_.empty(); }

  // --- What happened ---
  struct TMessage {
    TMessageKind Kind;
    std::string Caption;
    std::string Text;
  };
  const std::vector<TMessage>& Messages() const { return messages_; }
  size_t PresentCount() const { return presentCount_; }
  const TSurface& LastPresented() const { return lastFrame_; }
  bool PointerVisible() const { return pointerVisible_; }
  bool Resizable() const { return resizable_; }
  bool SmoothScaling() const { return smoothScaling_; }
  bool FullScreen() const { return fullScreen_; }
  bool TextInputOn() const { return textInput_; }

 private:
  uint32_t now_;
  uint64_t counter_ = 0;
  bool videoOpen_ = false;
  bool fullScreen_ = false;
  bool pointerVisible_ = true;
  bool resizable_ = false;
  bool smoothScaling_ = false;
  std::string caption_;
  bool active_ = true;
  bool textInput_ = false;
  TWindowPlacement placement_{0, 0, 800, 600};
  std::deque<TEvent> events_;
  std::array<bool, 256> keys_{};
  std::vector<TControllerState> controllers_;
  std::string clipboard_;
  std::vector<TMessage> messages_;
  size_t presentCount_ = 0;
  TSurface lastFrame_;
};

// A font renderer whose every string is an empty cell: for headless displays whose text nobody
// looks at.
class TBlankFontRenderer : public TFontRenderer {
 public:
  const TTextBitmap& Render(int32_t, std::string_view) override { return empty_; }
  size_t RasterisedCount() const override { return 0; }

 private:
  TTextBitmap empty_;
};

}  // namespace bb
