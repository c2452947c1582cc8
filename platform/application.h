#pragma once
// The application loop: waits for events or the next frame tick (never spins), hands events to
// the main window, raises the frame on the timer, pauses while the window is inactive, and
// ends the program with a status. Errors escaping a handler are shown once and end the
// program with status 1.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/timer.h"

namespace bb {

// What the application drives: the program's main window.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  // Every event from the backend, in order, between frames.
  virtual void HandleEvent(const TEvent& event) = 0;
  // One frame with the timer's lag count.
  virtual void Frame(int32_t lagCount) = 0;
};

class TApplication {
 public:
  explicit TApplication(IBackend& backend);

  TFrameTimer Timer;
  // Frames stop while the window is inactive and resume with fresh time bases.
  bool ActiveOnly = true;
  // Caption of the error box for errors that escape a handler or a frame.
  std::string Title = "Error";
  // The words of an error in its box (the program's language); unset: ErrorMessage.
  std::function<std::string(const std::exception&)> ErrorText;

  // Runs until Terminate; returns the exit status. When it starts the application, the first
  // frame comes as soon as the events already waiting are handled, not an interval later: the
  // program's first picture is on the screen sooner.
  int Run(IMainWindow& window);
  // Processes events until one frame has run (or the program ended); for headless drivers.
  // While paused (inactive and ActiveOnly) it returns after one wait that brought no event, so
  // a headless driver never hangs. Returns false once terminated.
  bool RunFrame(IMainWindow& window);

  // Ends the loop with a status (closing the main window: 0). The first status given stays,
  // except that an error (Fail) always makes it 1.
  void Terminate(int status = 0);
  bool Terminated() const { return terminated_; }
  int ExitStatus() const { return status_; }

  // Restarts the timer's time bases (after a display switch or a modal box).
  void ResetTimer();

  // Shows an error in an error box and on stderr ("error: <Class>: <message>") and ends the
  // program with status 1. Only the first error is shown.
  void Fail(const std::exception& error, const std::string& caption);

  IBackend& Backend() { return backend_; }

 private:
  // One wait for an event or the frame tick; returns what it did.
  enum class TStep { Event, Frame, Idle };
  TStep Step(IMainWindow& window);
  void Dispatch(IMainWindow& window, const TEvent& event);
  void RunFrameNow(IMainWindow& window);
  void Start();
  bool Paused() const;

  IBackend& backend_;
  bool terminated_ = false;
  int status_ = 0;
  bool wasActive_ = true;
  bool started_ = false;
  bool failed_ = false;
  TEvent event_;  // reused, so that waiting allocates nothing
};

}  // namespace bb
