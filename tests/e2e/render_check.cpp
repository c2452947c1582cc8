// The headless half of the end-to-end test: plays the same title-screen input as the script
// gives the real window, renders the frame with the headless backend and compares it with the
// screenshot the real game saved on F12.
//
//   e2e-render title DATA USER_MAPS NAME1 NAME2 LEVEL SHOT.png EXPECTED.png
//     The title screen after: NAME1 typed into the first box, a click into the second box,
//     NAME2 typed, Tab to the level list, End (the last level, LEVEL). Every pixel must match,
//     and none may show the key colour (in this mode and the next).
//   e2e-render play DATA USER_MAPS NAME1 NAME2 LEVEL SHOT.png EXPECTED.png
//     The first frame of the match. The real game was played for a few seconds, so only what
//     play never changes must match (the side panel); the box at cell (3, 0) of the Classic
//     layout, which no player can reach, must be gone (the bomb went off beside it).
//   e2e-render same SHOT.png CANDIDATE.png...
//     The screenshot equals one of the candidates (frames the replay of the real match drew)
//     pixel for pixel, except for the top help line: its frame-rate figure is measured on the
//     real clock, whose time base the real window restarts whenever it regains the focus (the
//     replay keeps every frame's time and lag, not those restarts).
//
// Exit status 0 when the screenshot passes, 1 when it does not, 2 for bad arguments.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/form_main.h"
#include "app/screenshot.h"
#include "platform/application.h"
#include "platform/color.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "tests/app/install_test_support.h"

namespace {

namespace fs = std::filesystem;
using bb::test::TRgbImage;

struct TRegion {
  int32_t Left, Top, Right, Bottom;
};

// The side panel: names of the keys and power-ups, never touched by play.
constexpr TRegion kSidePanel{640, 40, 800, 540};
// The first help line, "FPS: <n> ESC …", across the top frame.
constexpr TRegion kFpsLine{150, 0, 640, 15};
// Cell (3, 0): a box beside player one's start in the Classic layout.
constexpr TRegion kBoxCell{20 + 3 * 40, 40, 20 + 4 * 40, 80};

size_t DifferentPixelsIn(const TRgbImage& a, const TRgbImage& b, const TRegion& region) {
  size_t count = 0;
  for (int32_t y = region.Top; y < region.Bottom; ++y) {
    for (int32_t x = region.Left; x < region.Right; ++x) {
      const size_t at = (size_t(y) * size_t(a.Width) + size_t(x)) * 3;
      if (a.Rgb[at] != b.Rgb[at] || a.Rgb[at + 1] != b.Rgb[at + 1] ||
          a.Rgb[at + 2] != b.Rgb[at + 2])
        ++count;
    }
  }
  return count;
}

class THeadlessTitle {
 public:
  THeadlessTitle(const fs::path& dataDir, const fs::path& userMaps) : backend_(1000000) {
    fonts_ = bb::TFontRenderer::CreateDefault();
    application_ = std::make_unique<bb::TApplication>(backend_);
    application_->Timer.Interval = 16;
    bb::TFormOptions options;
    options.DataDir = dataDir;
    options.UserMapDir = userMaps;
    options.Seed = 1;
    form_ = std::make_unique<bb::TFormMain>(*application_, *fonts_, options);
    form_->FormCreate();
    application_->ResetTimer();
    application_->RunFrame(*form_);
  }

  // The same events the script makes the real window see.
  void EnterNamesAndLevel(const std::string& name1, const std::string& name2) {
    backend_.PushText(name1);
    backend_.PushMouseMove(400, 486);
    backend_.PushClick(400, 486);
    backend_.PushText(name2);
    Key(bb::vk::Tab);
    Key(bb::vk::End);
    Frame();
  }
  void ClickStart() {
    backend_.PushMouseMove(600, 480);
    backend_.PushClick(600, 480);
    Frame();
  }
  bb::TFormMain& Form() { return *form_; }

 private:
  void Key(uint16_t key) {
    backend_.PushKeyDown(key);
    backend_.PushKeyUp(key);
  }
  void Frame() { application_->RunFrame(*form_); }

  bb::THeadlessBackend backend_;
  std::unique_ptr<bb::TFontRenderer> fonts_;
  std::unique_ptr<bb::TApplication> application_;
  std::unique_ptr<bb::TFormMain> form_;
};

// Pixels of the key colour (fuchsia, as the 16-bit display holds it). The game draws none: keyed
// pictures leave it out and opaque ones never hold it. A picture left see-through (an SVG that
// rendered only in part) shows it, in the real window and the headless render alike, so the two
// agreeing says nothing about it.
size_t KeyColouredPixels(const bb::TSurface& frame) {
  constexpr uint16_t kKey = bb::ToRGB565(255, 0, 255);
  const uint16_t* pixels = frame.Pixels();
  return size_t(std::count(pixels, pixels + size_t(frame.Width()) * size_t(frame.Height()), kKey));
}

// Differing pixels outside the region (all of them when the sizes differ).
size_t DifferentPixelsOutside(const TRgbImage& a, const TRgbImage& b, const TRegion& region) {
  if (a.Width != b.Width || a.Height != b.Height) return bb::test::DifferentPixels(a, b);
  return bb::test::DifferentPixels(a, b) - DifferentPixelsIn(a, b, region);
}

int RunSame(int argc, char** argv) {
  const TRgbImage shot = bb::test::ReadPngRgb(argv[2]);
  if (shot.Width == 0) {
    std::fprintf(stderr, "e2e-render: %s is no readable PNG\n", argv[2]);
    return 1;
  }
  size_t fewest = SIZE_MAX;
  int closest = 0;
  for (int i = 3; i < argc; ++i) {
    const TRgbImage candidate = bb::test::ReadPngRgb(argv[i]);
    const size_t different = DifferentPixelsOutside(shot, candidate, kFpsLine);
    if (different == 0) {
      std::printf(
          "e2e-render: the screenshot is %s, pixel for pixel (the frame-rate line: %zu "
          "pixels differ)\n",
          argv[i], DifferentPixelsIn(shot, candidate, kFpsLine));
      return 0;
    }
    if (different < fewest) {
      fewest = different;
      closest = i;
    }
  }
  std::printf(
      "e2e-render: none of the %d candidates is the screenshot (closest: %s, %zu pixels "
      "differ",
      argc - 3, closest ? argv[closest] : "none", fewest);
  if (closest) {
    // Where they differ, to tell a counter from a sprite.
    const TRgbImage other = bb::test::ReadPngRgb(argv[closest]);
    TRegion box{shot.Width, shot.Height, -1, -1};
    for (int32_t y = 0; y < shot.Height && other.Width == shot.Width; ++y)
      for (int32_t x = 0; x < shot.Width; ++x)
        if (DifferentPixelsIn(shot, other, {x, y, x + 1, y + 1}) != 0 &&
            !(x >= kFpsLine.Left && x < kFpsLine.Right && y >= kFpsLine.Top && y < kFpsLine.Bottom))
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
    std::printf(" within x %d..%d, y %d..%d", box.Left, box.Right, box.Top, box.Bottom);
  }
  std::printf(")\n");
  return 1;
}

int Run(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "same") return RunSame(argc, argv);
  if (argc != 9) {
    std::fputs(
        "usage: e2e-render title|play DATA USER_MAPS NAME1 NAME2 LEVEL SHOT.png EXPECTED.png\n"
        "       e2e-render same SHOT.png CANDIDATE.png...\n",
        stderr);
    return 2;
  }
  const std::string mode = argv[1], level = argv[6];
  const fs::path shotPath = argv[7], expectedPath = argv[8];
  THeadlessTitle game(argv[2], argv[3]);
  game.EnterNamesAndLevel(argv[4], argv[5]);
  if (game.Form().ComboBox1.Text() != level) {
    std::fprintf(stderr, "e2e-render: End chose \"%s\", not \"%s\"\n",
                 game.Form().ComboBox1.Text().c_str(), level.c_str());
    return 1;
  }
  if (mode == "play") {
    game.ClickStart();
    if (game.Form().FGameState != bb::kStatePlaying) {
      std::fputs("e2e-render: the headless match did not start\n", stderr);
      return 1;
    }
  } else if (mode != "title") {
    std::fprintf(stderr, "e2e-render: unknown mode %s\n", mode.c_str());
    return 2;
  }

  const bb::TSurface& frame = game.Form().DXDraw.Surface();
  bb::files::WriteAll(expectedPath, bb::EncodeScreenshotPng(frame));
  const TRgbImage expected = bb::test::SurfaceRgb(frame);
  const TRgbImage shot = bb::test::ReadPngRgb(shotPath);
  if (shot.Width != expected.Width || shot.Height != expected.Height) {
    std::fprintf(stderr, "e2e-render: %s is %dx%d, not %dx%d\n", shotPath.c_str(), shot.Width,
                 shot.Height, expected.Width, expected.Height);
    return 1;
  }
  const size_t keyed = KeyColouredPixels(frame);
  if (keyed != 0)
    std::printf("e2e-render: %s screen: %zu pixels show the key colour (want 0)\n", mode.c_str(),
                keyed);
  if (mode == "title") {
    const size_t different = bb::test::DifferentPixels(shot, expected);
    std::printf("e2e-render: title screen: %zu of %d pixels differ\n", different,
                expected.Width * expected.Height);
    return different == 0 && keyed == 0 ? 0 : 1;
  }
  const size_t panel = DifferentPixelsIn(shot, expected, kSidePanel);
  const size_t box = DifferentPixelsIn(shot, expected, kBoxCell);
  std::printf(
      "e2e-render: play screen: side panel %zu pixels differ (want 0), the box cell %zu "
      "(want most of its 1600)\n",
      panel, box);
  // A box burnt away leaves grass or a power-up: far more than a few pixels change.
  return panel == 0 && box > 400 && keyed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "e2e-render: %s\n", bb::DescribeError(error).c_str());
    return 1;
  }
}
