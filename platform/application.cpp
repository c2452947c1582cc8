#include "platform/application.h"

#include <iostream>

#include "platform/errors.h"

namespace bb {

namespace {

// While paused the loop only waits for the window to come back; this bounds each wait so that
// a Terminate from outside an event is still noticed.
constexpr uint32_t kPausedWaitMs = 100;

}  // namespace

TApplication::TApplication(IBackend& backend) : backend_(backend) {}

int TApplication::Run(IMainWindow& window) {
  if (!started_) {
    Start();
    Timer.ResetDue(backend_.TickCount());
  }
  while (!terminated_) Step(window);
  return status_;
}

bool TApplication::RunFrame(IMainWindow& window) {
  Start();
  while (!terminated_) {
    const TStep step = Step(window);
    if (step == TStep::Frame) break;
    if (step == TStep::Idle && Paused()) break;
  }
  return !terminated_;
}

void TApplication::Terminate(int status) {
  if (terminated_) return;
  terminated_ = true;
  status_ = status;
}

void TApplication::ResetTimer() { Timer.Reset(backend_.TickCount()); }

void TApplication::Fail(const std::exception& error, const std::string& caption) {
  // A broken frame would fail again on every tick: the first error ends the program and is
  // the only one the player sees.
  if (failed_) return;
  failed_ = true;
  terminated_ = true;
  status_ = 1;
  std::cerr << DescribeError(error) << std::endl;
  try {
    backend_.ShowMessage(TMessageKind::Error, caption,
                         ErrorText ? ErrorText(error) : ErrorMessage(error));
  } catch (const std::exception& boxError) {
    std::cerr << DescribeError(boxError) << std::endl;
  }
}

void TApplication::Start() {
  if (started_) return;
  started_ = true;
  ResetTimer();
  wasActive_ = backend_.IsActive();
}

bool TApplication::Paused() const { return ActiveOnly && !backend_.IsActive(); }

TApplication::TStep TApplication::Step(IMainWindow& window) {
  if (terminated_) return TStep::Idle;
  const bool paused = Paused();
  // Sleep until the next event or the next tick; never poll.
  const uint32_t timeout = paused ? kPausedWaitMs : Timer.WaitTime(backend_.TickCount());
  if (backend_.WaitEvent(event_, timeout)) {
    Dispatch(window, event_);
    return TStep::Event;
  }
  if (paused || !Timer.Due(backend_.TickCount())) return TStep::Idle;
  RunFrameNow(window);
  return TStep::Frame;
}

void TApplication::Dispatch(IMainWindow& window, const TEvent& event) {
  // Coming back to the foreground starts counting afresh, so the first lag after a pause is
  // small instead of covering the whole time away.
  const bool active = backend_.IsActive();
  if (ActiveOnly && active && (!wasActive_ || event.Kind == TEventKind::Activated)) ResetTimer();
  wasActive_ = active;
  try {
    window.HandleEvent(event);
  } catch (const std::exception& error) {
    Fail(error, Title);
  } catch (...) {
    Fail(Exception("Unknown error"), Title);
  }
}

void TApplication::RunFrameNow(IMainWindow& window) {
  const int32_t lag = Timer.Tick(backend_.TickCount());
  try {
    window.Frame(lag);
  } catch (const std::exception& error) {
    Fail(error, Title);
  } catch (...) {
    Fail(Exception("Unknown error"), Title);
  }
}

}  // namespace bb
