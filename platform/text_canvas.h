#pragma once
// GDI-style drawing of text and rectangles onto a surface: a font, a pen and a brush that keep
// their settings between drawing blocks. Text comes from a CJK-capable TrueType face found
// through fontconfig, drawn without antialiasing; rendered strings are cached.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/surface.h"

namespace bb {

// A run of text rendered once: one coverage byte per pixel (0 or 255), Width x Height.
struct TTextBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  // Where the bitmap's first row lies relative to the y given to TextOut (0 or negative): the
  // face's roomy ascent is lifted so that the baseline sits where a classic 12-pixel system font
  // puts it (5/6 of the character height below the top), and text stands just above what is
  // drawn under it.
  int32_t OffsetY = 0;
  std::vector<uint8_t> Coverage;
};

// Renders UTF-8 strings at a pixel height and keeps the results.
class TFontRenderer {
 public:
  virtual ~TFontRenderer() = default;
  // The face found through fontconfig for Chinese text (WenQuanYi Zen Hei Sharp when present);
  // without any Chinese face, any face fontconfig offers, with one warning on stderr naming the
  // package to install. Throws EFontError when no face at all is installed.
  static std::unique_ptr<TFontRenderer> CreateDefault();
  // The rendered string at a character height in pixels; cached, so the same request never
  // rasterises twice. The reference stays valid until the renderer is destroyed.
  virtual const TTextBitmap& Render(int32_t pixelHeight, std::string_view utf8) = 0;
  // Number of strings rasterised so far (for tests of the cache).
  virtual size_t RasterisedCount() const = 0;
  // On: every character the Latin face has is drawn with it, the rest (Chinese) with the Chinese
  // face, on one baseline; for text in a Latin-script language. Off (the start, and the
  // original's look): all text from the Chinese face. A renderer without a Latin face ignores it.
  virtual void UseLatinFace(bool on) { (void)on; }
  // Whether a Latin face is there to be used.
  virtual bool HasLatinFace() const { return false; }
};

enum class TBrushStyle { Solid, Clear };

// Told what a canvas draws as it draws it: each text's ink (the box of its lit pixels on the
// surface) with the clip it was drawn under, and each rectangle. Tests measure with it whether
// every text fits where it is drawn.
class ICanvasWatcher {
 public:
  virtual ~ICanvasWatcher() = default;
  virtual void TextDrawn(std::string_view utf8, const TRect& ink,
                         const std::optional<TRect>& clip) = 0;
  // filled: the brush painted its inside, hiding what was drawn there before.
  virtual void RectangleDrawn(const TRect& box, bool filled) = 0;
};

struct TFont {
  std::string Name = "宋体";
  int32_t Charset = 134;      // GB2312
  int32_t Height = -12;       // negative: character height in pixels
  TColor Color = 0xFF000008;  // clWindowText
  // Size in points (at 96 pixels per inch): Height := -round(points * 96 / 72).
  void SetSize(int32_t points);
  int32_t PixelHeight() const;  // |Height|, at least 1
  bool operator==(const TFont&) const = default;
};

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::Solid;
};

class TTextCanvas {
 public:
  TTextCanvas(TSurface& target, TFontRenderer& fonts);

  TFont Font;
  TPen Pen;
  TBrush Brush;

  // Text with its top-left corner at (x, y) in the font's colour; with a solid brush the text
  // cell is filled with the brush colour first. Drawing is clipped to the surface and the clip
  // rectangle.
  void TextOut(int32_t x, int32_t y, std::string_view utf8);
  // Width and height the text takes in the current font.
  TPoint TextExtent(std::string_view utf8);
  // GDI rectangle: the pen outlines columns left .. right-1 and rows top .. bottom-1, a solid
  // brush fills the inside. Corners given the wrong way round are swapped first.
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Limits drawing to a rectangle (controls clip their text to their box); Release clears it.
  void SetClip(const TRect& clip);
  // Ends a drawing block. Settings are kept.
  void Release();

  TFontRenderer& Fonts() { return fonts_; }
  // Tells watcher (not owned; null: nobody) of everything drawn from now on.
  void Watch(ICanvasWatcher* watcher) { watcher_ = watcher; }

 private:
  TSurface& target_;
  TFontRenderer& fonts_;
  std::optional<TRect> clip_;
  ICanvasWatcher* watcher_ = nullptr;
};

}  // namespace bb
