#pragma once
// The real game run without a window: the main form over the headless backend, driven frame by
// frame on a virtual clock with scripted input. Tests and the command line's simulator use it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_main.h"
#include "platform/application.h"
#include "platform/headless_backend.h"
#include "platform/text_canvas.h"

namespace bb {

struct THeadlessOptions {
  std::filesystem::path DataDir;
  // The player's own level folder, listed after DataDir/Map as the game does; empty: none.
  std::filesystem::path UserMapDir = {};
  // The tick count when the match starts: StartMatch puts the clock here right before the
  // start-area release is handled (the clock also starts here).
  uint32_t ClockStart = 1000000;
  // The random generator's seed, taken as it is (0 too).
  uint64_t Seed = 1;
  // Milliseconds a simulated frame takes (what the simulator hands PlayFrame; RunFrame keeps to
  // the frame timer's 16).
  uint32_t FrameMs = 16;
  // Results of the first "uniform integer below n" rolls, in call order; the seeded generator
  // takes over once they are used up. One outside 0 .. n-1 makes its roll throw ERangeError.
  std::vector<int32_t> Rolls = {};
  // The backend keeps a copy of every frame presented (LastPresented, PresentCount); off, it
  // drops them, which spares the simulator a frame-sized copy per frame (the back buffer still
  // holds the picture).
  bool KeepPresentedFrames = true;
  // The settings file the form reads and writes; empty: the defaults, kept for the run only.
  std::filesystem::path SettingsFile = {};
  // The settings in force when there is no SettingsFile.
  TSettings Settings = {};
  // The form's SyncTestDepth: every tick rolled back this many ticks and played again.
  int32_t SyncTestDepth = 0;
  // The sound board the form plays on (not owned); none: silent.
  TSoundBoard* Sound = nullptr;
  // The form's network role (none: local play).
  std::optional<TNetRole> Net = {};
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
  // Runs exactly one frame the way a replay or the simulator needs it: handles the queued events
  // (false, and no frame, when they end the program), moves the clock by elapsedMs, ticks the
  // frame timer and hands the frame `lag`, or the timer's lag count when lag is 0. Unlike
  // RunFrame, an error escapes to the caller instead of ending the program.
  bool PlayFrame(uint32_t elapsedMs, int32_t lag = 0);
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
  bool SelectLevel(const std::string& name);           // chooses the entry; false if absent
  void ClickAt(int32_t x, int32_t y, TMouseButton button = TMouseButton::Left);
  void ClickStart() { ClickAt(600, 480); }
  // Names, level and the click on the start area, then handles them (no frame runs). The clock
  // is put at ClockStart and the frame timer restarted right before the click is handled, so the
  // match starts at ClockStart whatever ran on the title screen.
  void StartMatch(const std::string& name1, const std::string& name2, const std::string& level);
  // Handles every queued event without running a frame; an error escapes to the caller.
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

  IMainWindow& Window() { return *form_; }
};

}  // namespace bb
