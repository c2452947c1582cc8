// The application loop over the headless backend: frames on the virtual clock, events before
// frames, waiting instead of polling, pausing in the background, and errors that end the run.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/headless_backend.h"

namespace bb {
namespace {

// Remembers how long each wait was allowed to take, to show that the loop sleeps.
class TWaitLoggingBackend : public THeadlessBackend {
 public:
  bool WaitEvent(TEvent& event, uint32_t timeoutMs) override {
    waits.push_back(timeoutMs);
    return THeadlessBackend::WaitEvent(event, timeoutMs);
  }
  std::vector<uint32_t> waits;
};

struct TFrameRecord {
  uint32_t at;
  int32_t lag;
  bool operator==(const TFrameRecord&) const = default;
};

class TScriptedWindow : public IMainWindow {
 public:
  TScriptedWindow(TApplication& app, THeadlessBackend& backend) : app_(app), backend_(backend) {}

  // The event is recorded before onEvent runs, so a handler that throws still counts as called;
  // the failure tests rely on that.
  void HandleEvent(const TEvent& event) override {
    events.push_back(event.Kind);
    if (onEvent) onEvent(event);
    if (event.Kind == TEventKind::Quit && closeOnQuit) app_.Terminate(0);
  }
  // The record comes first here too: it holds the clock at the start of the frame, before onFrame
  // can advance it, and frame numbers begin at 1.
  void Frame(int32_t lag) override {
    frames.push_back({backend_.TickCount(), lag});
    if (onFrame) onFrame(frames.size());
  }

  std::vector<TEventKind> events;
  std::vector<TFrameRecord> frames;
  std::function<void(const TEvent&)> onEvent;
  std::function<void(size_t frameNumber)> onFrame;
  bool closeOnQuit = true;

 private:
  TApplication& app_;
  THeadlessBackend& backend_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStart = 1000000;
  ApplicationTest() : app(backend), window(app, backend) {}

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(app.RunFrame(window)) << "frame " << i;
  }

  // The order matters: app is built from backend, and window from both.
  TWaitLoggingBackend backend;
  TApplication app;
  TScriptedWindow window;
};

TEST_F(ApplicationTest, FramesComeSixteenMillisecondsApartAndTheLoopSleepsBetweenThem) {
  RunFrames(4);
  EXPECT_EQ(window.frames,
            (std::vector<TFrameRecord>{
                {kStart + 16, 1}, {kStart + 32, 1}, {kStart + 48, 1}, {kStart + 64, 1}}));
  // One full-length wait per frame: no polling in between.
  EXPECT_EQ(backend.waits, (std::vector<uint32_t>{16, 16, 16, 16}));
}

// Run starting the program shows its first frame at once, after the events already waiting;
// the next comes an interval later.
TEST_F(ApplicationTest, RunStartsWithAFrameAtOnce) {
  backend.PushMouseMove(10, 20);
  window.onFrame = [&](size_t frame) {
    if (frame == 2) app.Terminate(0);
  };
  EXPECT_EQ(app.Run(window), 0);
  EXPECT_EQ(window.events, (std::vector<TEventKind>{TEventKind::MouseMove}));
  EXPECT_EQ(window.frames, (std::vector<TFrameRecord>{{kStart, 1}, {kStart + 16, 1}}));
  // The first zero wait fetches the mouse move, the second finds the queue empty with frame 1
  // already due, and the 16 is the gap to frame 2.
  EXPECT_EQ(backend.waits, (std::vector<uint32_t>{0, 0, 16}));
}

TEST_F(ApplicationTest, EventsAreHandledInOrderBeforeTheFrame) {
  RunFrames(1);
  backend.PushMouseMove(10, 20);
  backend.PushKeyDown(65);
  window.onEvent = [&](const TEvent&) { backend.Advance(5); };  // handlers take time too
  RunFrames(1);
  EXPECT_EQ(window.events, (std::vector<TEventKind>{TEventKind::MouseMove, TEventKind::KeyDown}));
  // 10 ms went to the handlers; the frame still comes 16 ms after the previous one.
  EXPECT_EQ(window.frames.back(), (TFrameRecord{kStart + 32, 1}));
  // The second 16 is cut short by the mouse move; its handler takes 5 ms, leaving 11, and the
  // key's takes 5 more, leaving 6. An event uses up part of the wait instead of restarting it.
  EXPECT_EQ(backend.waits, (std::vector<uint32_t>{16, 16, 11, 6}));
}

TEST_F(ApplicationTest, ASlowFrameIsFollowedAtOnceWithALargerLag) {
  window.onFrame = [&](size_t frame) {
    if (frame == 2) backend.Advance(50);  // the second frame takes 50 ms
  };
  RunFrames(4);
  // Frame 2 starts at 32 and ends at 82, so frame 3 comes at once with lag 3, the whole intervals
  // in 50 ms. Frame 4 follows 16 ms after that start, at 98: the missed frames are not run one by
  // one.
  EXPECT_EQ(window.frames,
            (std::vector<TFrameRecord>{
                {kStart + 16, 1}, {kStart + 32, 1}, {kStart + 82, 3}, {kStart + 98, 1}}));
  EXPECT_EQ(backend.waits, (std::vector<uint32_t>{16, 16, 0, 16}));
}

TEST_F(ApplicationTest, AnInactiveWindowRunsNoFramesAndResumesWithASmallLag) {
  RunFrames(1);
  backend.PushActive(false);
  backend.waits.clear();
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(app.RunFrame(window));  // three seconds away
  EXPECT_EQ(window.frames.size(), 1u);
  ASSERT_FALSE(backend.waits.empty());
  // Entry 0 is left out: it is the wait that fetched the deactivation, begun while frames were
  // still due.
  for (size_t i = 1; i < backend.waits.size(); ++i)
    EXPECT_EQ(backend.waits[i], 100u) << "paused: long blocking waits, wait " << i;

  const uint32_t back = backend.TickCount();
  backend.PushActive(true);
  RunFrames(2);
  // Coming back restarts the frame timer, so the next frame is 16 ms after the return with lag 1.
  // Counted from the last frame, three seconds away would give a lag of about 187.
  EXPECT_EQ(window.frames,
            (std::vector<TFrameRecord>{{kStart + 16, 1}, {back + 16, 1}, {back + 32, 1}}));
  EXPECT_EQ(window.events,
            (std::vector<TEventKind>{TEventKind::Deactivated, TEventKind::Activated}));
}

TEST_F(ApplicationTest, WithoutActiveOnlyFramesGoOnInTheBackground) {
  app.ActiveOnly = false;
  backend.PushActive(false);
  RunFrames(3);
  EXPECT_EQ(window.frames.size(), 3u);
  EXPECT_EQ(window.frames.back(), (TFrameRecord{kStart + 48, 1}));
}

TEST_F(ApplicationTest, QuitIsLeftToTheWindow) {
  window.closeOnQuit = false;
  backend.PushQuit();
  RunFrames(2);  // the window ignored it: the program goes on
  EXPECT_EQ(window.events, (std::vector<TEventKind>{TEventKind::Quit}));

  window.closeOnQuit = true;
  backend.PushQuit();
  // The quit is handled before the frame that Run would show at once, so the frame count stays at
  // 2.
  EXPECT_EQ(app.Run(window), 0);
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(window.frames.size(), 2u);
  EXPECT_FALSE(app.RunFrame(window));
}

TEST_F(ApplicationTest, RunEndsWithTheStatusTheWindowGives) {
  window.onFrame = [&](size_t frame) {
    if (frame == 5) app.Terminate(3);
  };
  EXPECT_EQ(app.Run(window), 3);
  EXPECT_EQ(window.frames.size(), 5u);
  app.Terminate(0);  // a later request does not change the outcome
  EXPECT_EQ(app.ExitStatus(), 3);
}

struct TFailureCase {
  const char* where;
  bool inFrame;
};

// Deriving from the plain fixture and adding the parameter interface gives these tests the same
// backend, app and window.
class ApplicationFailure : public ApplicationTest,
                           public ::testing::WithParamInterface<TFailureCase> {};

// The error is shown once (box and stderr) and ends the run with status 1; the broken frame or
// handler never runs again.
TEST_P(ApplicationFailure, AnEscapingErrorIsShownOnceAndEndsWithStatusOne) {
  app.Title = "砰砰屋";
  const std::string message = "Cannot open file \"/x/Map/a.map\". No such file or directory";
  if (GetParam().inFrame) {
    // Each frame from the third on would throw, so a loop that went on after the error would show
    // up as more frames and more boxes.
    window.onFrame = [&](size_t frame) {
      if (frame >= 3) throw EFOpenError(message);
    };
  } else {
    window.onEvent = [&](const TEvent&) { throw EFOpenError(message); };
    // Both keys are queued before Run, so the second would reach the handler if the loop went on
    // emptying its queue after the error.
    backend.PushKeyDown(13);
    backend.PushKeyDown(27);
  }
  ::testing::internal::CaptureStderr();
  const int status = app.Run(window);
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 1);
  EXPECT_EQ(app.ExitStatus(), 1);
  // The line on stderr names the error's class; the box gets the bare message, with the title as
  // its caption.
  EXPECT_EQ(err, "error: EFOpenError: " + message + "\n");
  ASSERT_EQ(backend.Messages().size(), 1u);
  EXPECT_EQ(backend.Messages()[0].Kind, TMessageKind::Error);
  EXPECT_EQ(backend.Messages()[0].Caption, "砰砰屋");
  EXPECT_EQ(backend.Messages()[0].Text, message);

  // The counts are kept to show that RunFrame and Run, called again after the failure, run no
  // frame and show no second box; Run just returns the same status.
  const size_t frames = window.frames.size(), events = window.events.size();
  EXPECT_EQ(frames, GetParam().inFrame ? 3u : 0u);
  EXPECT_EQ(events, GetParam().inFrame ? 0u : 1u) << "the second key is never handled";
  EXPECT_FALSE(app.RunFrame(window));
  EXPECT_EQ(app.Run(window), 1);
  EXPECT_EQ(window.frames.size(), frames);
  EXPECT_EQ(backend.Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Where, ApplicationFailure,
                         ::testing::Values(TFailureCase{"frame", true},
                                           TFailureCase{"handler", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.where); });

TEST_F(ApplicationTest, ErrorsOfOtherKindsAreDescribedAsPlainExceptions) {
  // A standard exception has no class name of the program's own, so stderr calls it Exception and
  // keeps its what text.
  window.onFrame = [](size_t) { throw std::out_of_range("vector"); };
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(app.RunFrame(window));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: Exception: vector\n");
  EXPECT_EQ(app.ExitStatus(), 1);
}

TEST_F(ApplicationTest, RunningOutOfMemoryIsToldAsThat) {
  // What std::bad_alloc says of itself depends on the standard library, so the fixed wording
  // expected here has to come from the program.
  window.onFrame = [](size_t) { throw std::bad_alloc(); };
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(app.RunFrame(window));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: EOutOfMemory: Out of memory\n");
  ASSERT_EQ(backend.Messages().size(), 1u);
  EXPECT_EQ(backend.Messages()[0].Text, "Out of memory");
}

TEST_F(ApplicationTest, FailOverridesAnEarlierCloseAndShowsOnlyTheFirstError) {
  app.Terminate(0);
  ::testing::internal::CaptureStderr();
  // The earlier Terminate(0) has set a status, yet a failure replaces it with 1. The second Fail
  // finds an error already shown and adds neither a line nor a box.
  app.Fail(ERangeError("first"), "Caption");
  app.Fail(ERangeError("second"), "Caption");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: ERangeError: first\n");
  EXPECT_EQ(app.ExitStatus(), 1);
  ASSERT_EQ(backend.Messages().size(), 1u);
  EXPECT_EQ(backend.Messages()[0].Text, "first");
}

TEST_F(ApplicationTest, TheBoxWordsTheErrorAsTheProgramAsksAndStderrKeepsItsOwnWords) {
  // ErrorText gets the exception itself and its result replaces the text of the box alone.
  app.ErrorText = [](const std::exception& error) {
    return std::string("in the player's words: ") + error.what();
  };
  ::testing::internal::CaptureStderr();
  app.Fail(ERangeError("first"), "Caption");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: ERangeError: first\n");
  ASSERT_EQ(backend.Messages().size(), 1u);
  EXPECT_EQ(backend.Messages()[0].Text, "in the player's words: first");
}

TEST_F(ApplicationTest, ResetTimerAfterAModalBoxKeepsTheNextLagSmall) {
  window.onEvent = [&](const TEvent&) {
    backend.Advance(3000);  // a message box held the loop for three seconds
    app.ResetTimer();
  };
  RunFrames(1);
  backend.PushClick(600, 480);
  RunFrames(1);
  EXPECT_EQ(window.frames.back().lag, 1);
  // The click arrives as two events, and the handler holds the loop 3000 ms for each: 6000 in all
  // after the first frame at 16. The frame then comes 16 ms after the last reset; without resets
  // the lag would be about 6000 / 16 = 375.
  EXPECT_EQ(window.frames.back().at, kStart + 16 + 6000 + 16);
}

}  // namespace
}  // namespace bb
