// The SDL backend: the physical-key table, the refusal to run without a display, and (only
// where a display is available) a real window.
#include "platform/sdl_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/sdl_keymap.h"

namespace bb {
namespace {

// Checks how ThrowVideoError picks an exception type from SDL's error text, how scancodes map to
// key codes, and how a backend is created, refused and used. Only the last test opens a window,
// and it skips itself when no display variable is set or creation throws EDisplayError. The
// refusal test changes the process environment through TEnvironment, which restores it so that the
// window test does not inherit a forced driver.
TEST(SdlVideoError, SdlRunningOutOfMemoryIsNotADisplayError) {
  struct {
    const char* sdlError;
    bool outOfMemory;
  } const cases[] = {{"Out of memory", true}, {"Couldn't find matching GLX visual", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sdlError);
    ::testing::internal::CaptureStderr();
    try {
      ThrowVideoError("Cannot make the picture texture", c.sdlError);
    } catch (const EOutOfMemory& error) {
      EXPECT_TRUE(c.outOfMemory);
      // The exception carries only this fixed text, so the context passed as the first argument
      // can be found only on stderr.
      EXPECT_STREQ(error.what(), "Out of memory");
    } catch (const EDisplayError& error) {
      EXPECT_FALSE(c.outOfMemory);
      EXPECT_EQ(std::string(error.what()),
                std::string("Cannot make the picture texture: ") + c.sdlError);
    }
    // Capturing has to end in every round, since GoogleTest allows only one stderr capture at a
    // time.
    const std::string err = ::testing::internal::GetCapturedStderr();
    // What failed is kept for whoever looks at the terminal.
    if (c.outOfMemory) {
      EXPECT_NE(err.find("Cannot make the picture texture"), std::string::npos);
    }
  }
}

// SDL scancodes are USB HID keyboard usage IDs.
TEST(SdlKeymapTest, PhysicalKeysGiveTheClassicCodes) {
  struct Case {
    int32_t scancode;
    uint16_t key;
    const char* name;
  };
  // Runs of keys are sampled at their ends: scancodes 30 to 38 give 49 to 57, the digits 1 to 9,
  // while 0 comes after 9 at scancode 39 and so needs its own entry. Left and right modifiers
  // share one code, as do both Enter keys. Scancodes without a key, negative ones and those past
  // the table give 0.
  const Case cases[] = {
      {4, vk::Letter('A'), "A"},
      {29, vk::Letter('Z'), "Z"},
      {30, 49, "1"},
      {38, 57, "9"},
      {39, vk::Digit0, "0"},
      {40, vk::Return, "Return"},
      {88, vk::Return, "keypad Enter"},
      {41, vk::Escape, "Escape"},
      {42, vk::Back, "Backspace"},
      {43, vk::Tab, "Tab"},
      {44, vk::Space, "Space"},
      {76, vk::Delete, "Delete"},
      {74, vk::Home, "Home"},
      {77, vk::End, "End"},
      {80, vk::Left, "Left"},
      {82, vk::Up, "Up"},
      {79, vk::Right, "Right"},
      {81, vk::Down, "Down"},
      {58, vk::F1, "F1"},
      {69, vk::F12, "F12"},
      {89, vk::Numpad(1), "keypad 1"},
      {97, vk::Numpad(9), "keypad 9"},
      {98, vk::Numpad0, "keypad 0"},
      {84, vk::Divide, "keypad /"},
      {85, vk::Multiply, "keypad *"},
      {87, vk::Add, "keypad +"},
      {86, vk::Subtract, "keypad -"},
      {99, vk::Decimal, "keypad ."},
      {56, vk::Slash, "main /"},
      {225, vk::Shift, "left Shift"},
      {229, vk::Shift, "right Shift"},
      {224, vk::Control, "left Ctrl"},
      {228, vk::Control, "right Ctrl"},
      {226, vk::Menu, "left Alt"},
      {230, vk::Menu, "right Alt"},
      {0, 0, "no key"},
      {-1, 0, "negative"},
      {512, 0, "past the table"},
      {100000, 0, "far past"},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.key) << c.name;
}

// Sets an environment variable for one test and puts the old value back.
class TEnvironment {
 public:
  TEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~TEnvironment() {
    // An empty optional means the variable was not set before, so it is removed rather than left
    // as an empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, at the end of its own lifetime.
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlBackendTest, InvisibleVideoDriversAreRefused) {
  for (const char* driver : {"offscreen", "dummy"}) {
    // Destroyed at the end of each round, after the catch block, so the second driver starts from
    // the original environment.
    TEnvironment forced("SDL_VIDEODRIVER", driver);
    try {
      CreateSdlBackend({});
      ADD_FAILURE() << driver << " accepted";
    } catch (const EDisplayError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("No display available (SDL video driver '") +
                                           driver + "'); set DISPLAY or WAYLAND_DISPLAY");
    }
  }
}

TEST(SdlBackendTest, OpensAWindowWhereADisplayExists) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display (DISPLAY and WAYLAND_DISPLAY unset)";
  std::unique_ptr<IBackend> backend;
  try {
    backend = CreateSdlBackend({});
  } catch (const EDisplayError& e) {
    GTEST_SKIP() << "display not usable: " << e.what();
  }
  EXPECT_STREQ(backend->Name(), "sdl");
  // Creating the backend opens no window yet; OpenVideo does that.
  EXPECT_FALSE(backend->VideoOpen());
  backend->OpenVideo(800, 600, false);
  EXPECT_TRUE(backend->VideoOpen());
  TSurface frame(800, 600);
  frame.Fill(0xF800);
  backend->Present(frame);

  const TWindowPlacement placed{40, 30, 800, 600};
  backend->SetWindowPlacement(placed);
  TEvent event;
  // Takes events until none arrives for 50 ms, giving the window system time to apply the
  // placement before it is read. Only the size is compared, as a window manager may override the
  // position.
  while (backend->WaitEvent(event, 50)) {
  }
  EXPECT_EQ(backend->GetWindowPlacement().Width, 800);
  EXPECT_EQ(backend->GetWindowPlacement().Height, 600);
  // Full screen and back: the windowed placement comes back.
  const TWindowPlacement before = backend->GetWindowPlacement();
  backend->OpenVideo(800, 600, true);
  // In full screen the placement still reports the windowed rectangle, not the screen's.
  EXPECT_EQ(backend->GetWindowPlacement(), before);
  backend->OpenVideo(800, 600, false);
  while (backend->WaitEvent(event, 50)) {
  }
  EXPECT_EQ(backend->GetWindowPlacement().Width, 800);

  backend->StartTextInput({336, 448, 525, 468});
  backend->StopTextInput();
  backend->CloseVideo();
  EXPECT_FALSE(backend->VideoOpen());
}

}  // namespace
}  // namespace bb
