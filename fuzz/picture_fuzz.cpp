// A picture's stored form ("Picture.Data": a class name, then a DIB or a whole BMP file) decodes
// to exactly width x height pixels or fails with the picture errors; what decodes can be cut
// into patterns and drawn, and encodes back to the same pixels.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "platform/surface.h"
#include "resources/dib.h"
#include "resources/errors.h"
#include "resources/picture_data.h"
#include "sprites/image_item.h"

using namespace bb;

namespace {

// Encoding back and decoding again costs time per pixel; larger pictures are only drawn, and
// the largest (a few bytes of run-length codes can ask for millions of pixels) only decoded.
constexpr size_t kRoundTripPixels = size_t(1) << 18;
constexpr size_t kDrawnPixels = size_t(1) << 22;

}  // namespace

int bb::fuzz::PictureOneInput(const uint8_t* data, size_t size) {
  TPicture picture;
  const bool ok = fuzz::GameErrorsOnly(
      [&] {
        picture = ReadPictureData({data, size});
      },
      [&](const Exception& error) {
        fuzz::RequireClass(error, {"EReadError", "EInvalidGraphic"});
        const std::string message = error.what();
        if (std::string(error.ClassName()) == "EReadError")
          fuzz::Require(message == kStreamReadError, "EReadError with another message");
        else
          fuzz::Require(message == kDibInvalid || message == kBitmapInvalid,
                        "EInvalidGraphic with another message");
      });
  if (!ok) return 0;

  if (picture.Empty()) {
    fuzz::Require(picture.Pixels.empty(), "an empty picture has pixels");
    return 0;
  }
  fuzz::Require(picture.Pixels.size() == size_t(picture.Width) * size_t(picture.Height),
                "pixel count is not width x height");
  fuzz::Require(uint64_t(picture.Pixels.size()) <= kMaxPicturePixels,
                "picture past the size limit");
  fuzz::Require(picture.Palette.size() <= 256, "more than 256 palette entries");
  if (picture.Pixels.size() > kDrawnPixels) return 0;
  for (uint32_t p : picture.Pixels) fuzz::Require(p <= 0xFFFFFF, "a pixel with bits above 24");

  // Cut into patterns by sizes taken from the picture itself, and drawn.
  TPictureCollectionItem item;
  item.Picture = picture;
  item.PatternWidth = picture.Width / 3;
  item.PatternHeight = picture.Height / 2;
  item.SkipWidth = picture.Width % 5;
  item.SkipHeight = -(picture.Height % 3);
  item.SetTransparentColor(picture.Pixels[0] & 0xFFFFFF);
  item.Prepare();
  TSurface surface(32, 32);
  const int32_t total = item.PatternTotal();
  for (int32_t i = 0; i < total && i < 16; ++i) {
    item.DrawPattern(surface, -1, -1, i);
    item.DrawPattern(surface, 31, 31, i);
    item.PatternPixelSolid(i, item.Width() - 1, item.Height() - 1);
  }

  if (picture.Pixels.size() > kRoundTripPixels) return 0;
  const TPicture again = ReadPictureData(WritePictureData(picture));
  fuzz::Require(again.Width == picture.Width && again.Height == picture.Height &&
                    again.Pixels == picture.Pixels,
                "encoding changed the picture");
  return 0;
}

BB_FUZZ_TARGET(fuzz::PictureOneInput)
