// The display: the order in which bound components hear of set-up and tear-down, presenting
// only frames that changed, and what the display passes on to the window.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/headless_backend.h"

namespace bb {
namespace {

using TLog = std::vector<std::string>;

// Drives a TDisplay from outside and checks it through two witnesses: a log of strings that the
// client classes append to, and what the headless backend says it was given. Clients register by
// pointer, and Initialize, Finalize and destruction then send them reports. The ordering tests
// compare the whole log, so an extra, a lost or a misplaced report fails them. Tests on frames,
// pointer, frame style and placement change the display first and then ask the backend what
// arrived.
std::string ReportName(TDisplayReport report) {
  switch (report) {
    case TDisplayReport::Initialize:
      return "Initialize";
    case TDisplayReport::Restore:
      return "Restore";
    case TDisplayReport::Finalize:
      return "Finalize";
    case TDisplayReport::Destroy:
      return "Destroy";
  }
  // The switch has no default, so a compiler that warns about switches can point out an enumerator
  // added later; until then such a value still gets a printable name.
  return "?";
}

// Writes "<name>:<report>" to a shared log, and what the display looked like at that moment.
class TRecordingClient : public IDisplayClient {
 public:
  // The log is kept by reference and shared between clients, which is what makes their relative
  // order visible; it has to outlive them.
  TRecordingClient(std::string name, TLog& log) : name_(std::move(name)), log_(log) {}
  void DisplayReport(TDisplay& display, TDisplayReport report) override {
    log_.push_back(name_ + ":" + ReportName(report));
    // Sticky: a single report that arrives while the display is ready keeps this true until the
    // test looks at it.
    readyDuringReport = readyDuringReport || display.Ready();
    // The surface is touched only in these two stages, where the tests expect it to exist with its
    // full width.
    if (report == TDisplayReport::Restore) bufferWidthAtRestore = display.Surface().Width();
    if (report == TDisplayReport::Finalize) bufferWidthAtFinalize = display.Surface().Width();
  }
  bool readyDuringReport = false;
  // Stays -1 if the report never comes, so comparing it with kWidth also fails when the stage was
  // skipped.
  int32_t bufferWidthAtRestore = -1;
  int32_t bufferWidthAtFinalize = -1;

 private:
  std::string name_;
  TLog& log_;
};

// Backend and fonts are declared before the display, so they exist when it is built and are
// destroyed after it. The log is declared last and goes before the display, and clients local to a
// test go earlier still. A test therefore has to unregister its clients or reset the display
// before it ends, since the display's destruction reports to whoever is still registered.
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() : display(std::make_unique<TDisplay>(backend, fonts)) {}

  THeadlessBackend backend;
  TBlankFontRenderer fonts;  // the display never draws text itself
  std::unique_ptr<TDisplay> display;
  TLog log;
};

TEST_F(DisplayTest, ClientsHearEveryStageInOrder) {
  TRecordingClient images("images", log), engine("engine", log);
  display->Register(&images);
  display->Register(&engine);
  display->Register(&images);  // a second registration changes nothing
  EXPECT_TRUE(log.empty()) << "nothing to tell before the display is set up";

  display->Initialize();
  display->Finalize();
  display->Finalize();  // finalised already: no second report
  display->Initialize();
  display->Initialize();  // setting up again tears down first
  // Done by hand while both clients are still alive, so that the reports of the destruction land
  // in the log.
  display.reset();

  // Each stage reaches every client before the next stage begins.
  const TLog up{"images:Initialize", "engine:Initialize", "images:Restore", "engine:Restore"};
  const TLog down{"images:Finalize", "engine:Finalize"};
  TLog expected;
  // Initialize gives up, Finalize down, the repeated Finalize nothing, Initialize up, Initialize
  // again down and up, and the reset a last down. With the two Destroy lines that makes 3*4 + 3*2
  // + 2 = 20 entries.
  for (const TLog* part : {&up, &down, &up, &down, &up, &down})
    expected.insert(expected.end(), part->begin(), part->end());
  expected.insert(expected.end(), {"images:Destroy", "engine:Destroy"});
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(images.readyDuringReport) << "the display is not ready while it changes";
  EXPECT_EQ(images.bufferWidthAtRestore, TDisplay::kWidth);
  EXPECT_EQ(images.bufferWidthAtFinalize, TDisplay::kWidth) << "clients let go of a live buffer";
}

TEST_F(DisplayTest, LateClientsAreBroughtUpToDateAndLeavingClientsAreFinalised) {
  TRecordingClient early("early", log), late("late", log);
  display->Register(&early);
  display->Unregister(&early);  // not set up: nothing to undo
  display->Register(&early);
  display->Initialize();
  log.clear();

  // Registering with a display that is already set up reports both set-up stages at once, and to
  // the newcomer alone: early logs nothing here.
  display->Register(&late);
  EXPECT_EQ(log, (TLog{"late:Initialize", "late:Restore"}));
  log.clear();
  display->Unregister(&early);
  // The client is gone by now, so this call must be silent; the log holds one Finalize, not two.
  display->Unregister(&early);
  EXPECT_EQ(log, (TLog{"early:Finalize"}));
  log.clear();
  // Only late is still bound, so early hears neither the Finalize nor the Destroy.
  display.reset();
  EXPECT_EQ(log, (TLog{"late:Finalize", "late:Destroy"}));
}

// A client that leaves, and takes another with it, while it is being told.
class TLeavingClient : public IDisplayClient {
 public:
  TLeavingClient(IDisplayClient* other, TLog& log) : other_(other), log_(log) {}
  void DisplayReport(TDisplay& display, TDisplayReport report) override {
    log_.push_back("leaving:" + ReportName(report));
    if (report == TDisplayReport::Restore) {
      // Both calls come from inside the display's own round of reports, so the display has to cope
      // with its list of clients shrinking while it goes through it. The other client leaves
      // first, which puts its Finalize ahead of this one's.
      display.Unregister(other_);
      display.Unregister(this);
    }
  }

 private:
  IDisplayClient* other_;
  TLog& log_;
};

TEST_F(DisplayTest, ClientsMayUnregisterWhileBeingTold) {
  TRecordingClient after("after", log);
  TLeavingClient leaving(&after, log);
  display->Register(&leaving);
  display->Register(&after);
  display->Initialize();
  display->Finalize();
  // The client after was initialised but removed before its turn, so it gets a Finalize without
  // ever seeing Restore. The later display->Finalize() adds nothing because nobody is bound any
  // more.
  EXPECT_EQ(log, (TLog{"leaving:Initialize", "after:Initialize", "leaving:Restore",
                       "after:Finalize", "leaving:Finalize"}));
}

TEST_F(DisplayTest, InitializeOpensTheWindowWithTheFullScreenOption) {
  EXPECT_FALSE(display->Ready());
  display->SetFullScreen(true);
  display->Initialize();
  EXPECT_TRUE(display->Ready());
  EXPECT_TRUE(backend.VideoOpen());
  EXPECT_TRUE(backend.FullScreen());
  EXPECT_EQ(display->Surface().Width(), TDisplay::kWidth);
  EXPECT_EQ(display->Surface().Height(), TDisplay::kHeight);

  display->Finalize();
  EXPECT_FALSE(display->Ready());
  // Changed while the display is down; the next Initialize has to open the window with the new
  // value, not the one used before.
  display->SetFullScreen(false);
  display->Initialize();
  EXPECT_FALSE(backend.FullScreen());
  display.reset();
  EXPECT_FALSE(backend.VideoOpen()) << "the window goes with the display";
}

class TNoVideoBackend : public THeadlessBackend {
 public:
  // The text differs on purpose from the one expected below: it shows that the display replaces
  // the backend's message with its own.
  void OpenVideo(int32_t, int32_t, bool) override {
    throw EDisplayError("Cannot open the game window: no such visual");
  }
};

TEST(DisplayFailure, AFailedSetUpLeavesTheDisplayFinalisedAndTellsNobody) {
  TNoVideoBackend backend;
  TBlankFontRenderer fonts;
  TLog log;
  TRecordingClient client("client", log);
  TDisplay display(backend, fonts);
  display.Register(&client);
  try {
    display.Initialize();
    // Reached only if Initialize returns normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const EDisplayError& e) {
    EXPECT_STREQ(e.what(), "Display mode cannot be changed (800x600 16bit)");
  }
  EXPECT_FALSE(display.Initialized());
  EXPECT_FALSE(display.Ready());
  EXPECT_FALSE(display.Flip());
  // An empty log means that clients are told nothing until the video has been opened, so they have
  // nothing to undo after a failure.
  EXPECT_TRUE(log.empty());
  display.Unregister(&client);
}

class TNoMemoryBackend : public THeadlessBackend {
 public:
  // Fails at the same point as the backend above but with another type, which Initialize must let
  // through instead of turning it into a display mode error.
  void OpenVideo(int32_t, int32_t, bool) override { throw EOutOfMemory("Out of memory"); }
};

TEST(DisplayFailure, RunningOutOfMemoryIsNotToldAsADisplayMode) {
  TNoMemoryBackend backend;
  TBlankFontRenderer fonts;
  TDisplay display(backend, fonts);
  EXPECT_THROW(display.Initialize(), EOutOfMemory);
  EXPECT_FALSE(display.Initialized());
}

// Steps whose name is not picked out in the loop just flip again. Both the result of Flip and the
// backend's running count are checked, so a present that is not reported, or one too many, shows
// up at the step that caused it.
TEST_F(DisplayTest, FlipPresentsOnlyFramesThatChanged) {
  EXPECT_FALSE(display->Flip()) << "nothing is presented before set-up";
  display->Initialize();
  struct {
    const char* step;
    bool presents;
  } const script[] = {
      {"first frame", true},  {"same again", false}, {"one pixel changed", true},
      {"same again", false},  {"invalidated", true}, {"same again", false},
      {"set up again", true}, {"same again", false},
  };
  size_t expectedPresents = 0;
  for (const auto& s : script) {
    const std::string step = s.step;
    // The bottom right corner of 800x600: a comparison that stops one row or column early would
    // miss this change.
    if (step == "one pixel changed") display->Surface().SetPixel(799, 599, 0xF800);
    if (step == "invalidated") display->Invalidate();
    if (step == "set up again") {
      display->Finalize();
      // A flip while finalised must not reach the backend either; it would upset the count checked
      // at the end of this step.
      EXPECT_FALSE(display->Flip());
      display->Initialize();
    }
    EXPECT_EQ(display->Flip(), s.presents) << step;
    if (s.presents) ++expectedPresents;
    EXPECT_EQ(backend.PresentCount(), expectedPresents) << step;
  }
  display->Surface().Fill(0x07E0);
  EXPECT_TRUE(display->Flip());
  EXPECT_EQ(backend.LastPresented(), display->Surface());
}

TEST_F(DisplayTest, PointerAndFrameStyleReachTheWindowAndSurviveASetUp) {
  display->SetPointer(TPointer::None);
  EXPECT_FALSE(backend.PointerVisible());
  display->SetBorderStyle(TBorderStyle::Sizeable);
  EXPECT_TRUE(backend.Resizable());
  display->Initialize();
  EXPECT_FALSE(backend.PointerVisible());
  EXPECT_TRUE(backend.Resizable());

  display->SetPointer(TPointer::Default);
  EXPECT_TRUE(backend.PointerVisible());
  // Each round starts from Sizeable, so a window that cannot be resized is the work of the style
  // under test and not left over from the round before.
  for (TBorderStyle fixed : {TBorderStyle::Dialog, TBorderStyle::None}) {
    display->SetBorderStyle(TBorderStyle::Sizeable);
    display->SetBorderStyle(fixed);
    EXPECT_FALSE(backend.Resizable());
    EXPECT_EQ(display->BorderStyle(), fixed);
  }
}

TEST_F(DisplayTest, WindowStateIsRestoredOnceAndThenForgotten) {
  const TWindowPlacement windowed{100, 80, 800, 600};
  const TWindowPlacement fullScreen{0, 0, 1920, 1080};
  backend.SetWindowPlacement(windowed);
  display->RestoreWindowState();  // nothing remembered yet
  EXPECT_EQ(backend.GetWindowPlacement(), windowed);

  display->SaveWindowState();
  backend.SetWindowPlacement(fullScreen);
  display->RestoreWindowState();
  EXPECT_EQ(backend.GetWindowPlacement(), windowed);

  backend.SetWindowPlacement(fullScreen);
  // The saved placement was used up by the restore before, so the window stays where it is now.
  display->RestoreWindowState();
  EXPECT_EQ(backend.GetWindowPlacement(), fullScreen);
}

TEST_F(DisplayTest, ApplyPaletteSetsTheCurrentAndTheDefaultTable) {
  TDisplay::TColorTable table{};
  // The cast wraps at 256, e.g. entry 37 is 259 - 256 = 3. As 7 is odd, 256 entries in a row are
  // all different, and a shifted or partly copied table would not compare equal.
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7);
  display->ApplyPalette(table);
  EXPECT_EQ(display->ColorTable(), table);
  EXPECT_EQ(display->DefaultColorTable(), table);
}

}  // namespace
}  // namespace bb
