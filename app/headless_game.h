#pragma once
// The real game run without a window: the main form over the headless backend, driven frame by
// frame on a virtual clock with scripted input. Tests and the command line's simulator use it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/form_main.h"
#include "platform/application.h"
#include "platform/headless_backend.h"
#include "platform/text_canvas.h"

namespace bb {

struct THeadlessOptions {
  std::filesystem::path DataDir;
  uint32_t ClockStart = 1000000;
  uint64_t Seed = 1;
  // Milliseconds the virtual clock moves per frame.
  uint32_t FrameMs = 16;
};

class THeadlessGame {
 public:
  explicit THeadlessGame(THeadlessOptions options);
  ~THeadlessGame();

  // FormCreate: data loaded, title screen ready. Throws what start-up throws.
  void Start();
  // Runs exactly one frame (events queued before it are handled first). False once the program
  // has ended.
  bool RunFrame();
  // Runs frames until the condition holds or the program ends; at most maxFrames. Returns
  // whether the condition held.
  template <class Condition>
  bool RunUntil(Condition condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      if (!RunFrame()) return condition();
    }
    return condition();
  }

  // Title screen helpers: they queue the events a player would make.
  void TypeName(int player, const std::string& name);  // click the box, select all, type
  bool SelectLevel(const std::string& name);            // chooses the entry; false if absent
  void ClickAt(int32_t x, int32_t y, TMouseButton button = TMouseButton::Left);
  void ClickStart() { ClickAt(600, 480); }
  // Names, level and the click on the start area, then handles them (no frame runs).
  void StartMatch(const std::string& name1, const std::string& name2, const std::string& level);
  // Handles every queued event without running a frame.
  void HandlePendingEvents();

  THeadlessBackend& Backend() { return *backend_; }
  TApplication& Application() { return *application_; }
  TFormMain& Form() { return *form_; }
  bool Ended() const { return application_->Terminated(); }
  int ExitStatus() const { return application_->ExitStatus(); }

 private:
  THeadlessOptions options_;
  std::unique_ptr<THeadlessBackend> backend_;
  std::unique_ptr<TFontRenderer> fonts_;
  std::unique_ptr<TApplication> application_;
  std::unique_ptr<TFormMain> form_;
};

}  // namespace bb
