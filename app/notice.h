#pragma once
// A short notice at the foot of the window for a few seconds: where a screenshot went, whether
// the sound is on. It lies over the credit line of the play screen and the foot of the other
// screens, where nothing of the game is, and it is drawn over whichever screen is on top.
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/text_canvas.h"

namespace bb {

// How long a notice stays.
constexpr uint32_t kNoticeMs = 3000;
// Where it is drawn: the strip at the foot of the screen, left of the play screen's exit button.
constexpr TRect kNoticeArea{8, 574, 644, 597};

class TNotice {
 public:
  // Shows text from tick count now for kNoticeMs (a newer notice replaces the one shown).
  void Show(std::string text, uint32_t now);
  // The text shown at now; empty when none.
  const std::string& TextAt(uint32_t now) const;
  // Whether a frame at now must be drawn for the notice: while it is shown, and once after it
  // has gone (so that a screen which draws only when something changes takes it away).
  bool NeedsFrame(uint32_t now) const;
  // Draws the notice shown at now, if any, in kNoticeArea (a text too wide ends with "…"); a
  // frame drawn after it has gone is noted, so that NeedsFrame turns false.
  void Draw(TTextCanvas& canvas, uint32_t now);

 private:
  std::string text_;
  uint32_t shownAt_ = 0;
  bool gone_ = true;
};

// The notice of a screenshot saved at path, fitted to the notice's width in the form font.
std::string ScreenshotNotice(TFontRenderer& fonts, const std::string& path);

// A path as the notice shows it, at most width pixels at pixelHeight: whole when it fits, else
// its leading folders replaced by "…/" as far as needed (the file's own name is what matters),
// and only a name wider than everything cut short at its end.
std::string FitPathToWidth(TFontRenderer& fonts, int32_t pixelHeight, const std::string& path,
                           int32_t width);

}  // namespace bb
