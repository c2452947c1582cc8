/*
 * Parses SVG text into a librsvg handle once, then measures single elements or paints the whole
 * picture through cairo. Both use a viewport of the size the constructor found, so measurements
 * and the PNG share one scale. The handle does not follow later edits to a TArtDocument: a changed
 * document needs a new TSvgPicture. Failures reported by librsvg become EArtWordsError, with its
 * message where there is one.
 */
#include "wordart/svg_picture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "wordart/errors.h"

namespace bb {
namespace {

template <typename T, void (*Free)(T*)>
struct TFree {
  void operator()(T* p) const { Free(p); }
};
// g_object_unref takes an untyped pointer, so TFree needs these typed wrappers.
void UnrefFile(GFile* file) { g_object_unref(file); }
void UnrefStream(GInputStream* stream) { g_object_unref(stream); }
using TGFile = std::unique_ptr<GFile, TFree<GFile, UnrefFile>>;
using TStream = std::unique_ptr<GInputStream, TFree<GInputStream, UnrefStream>>;
using TError = std::unique_ptr<GError, TFree<GError, g_error_free>>;
using TSurface = std::unique_ptr<cairo_surface_t, TFree<cairo_surface_t, cairo_surface_destroy>>;
using TCairo = std::unique_ptr<cairo_t, TFree<cairo_t, cairo_destroy>>;

std::string Reason(GError* error) { return error && error->message ? error->message : "unknown"; }

}  // namespace

void TSvgPicture::TUnref::operator()(RsvgHandle* handle) const { g_object_unref(handle); }

TSvgPicture::TSvgPicture(const std::string& svg, const std::filesystem::path& baseFile)
    : baseFile_(baseFile) {
  const TGFile base(g_file_new_for_path(baseFile.c_str()));
  // The stream borrows svg's bytes without copying them; that is enough because the synchronous
  // load below ends before the constructor returns.
  const TStream stream(
      g_memory_input_stream_new_from_data(svg.data(), gssize(svg.size()), nullptr));
  GError* error = nullptr;
  handle_.reset(rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE,
                                                 nullptr, &error));
  const TError owned(error);
  if (!handle_)
    throw EArtWordsError(baseFile.string() + ": librsvg cannot read it: " + Reason(error));
  // Must come before the size is asked for, as it sets how physical units convert: a width of 2in
  // gives 192 pixels.
  rsvg_handle_set_dpi(handle_.get(), 96);
  gdouble width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle_.get(), &width, &height) || width < 1 ||
      height < 1)
    throw EArtWordsError(baseFile.string() + ": the picture has no size in pixels");
  // Rounded up so a fractional edge keeps its pixel: 100.2 becomes 101.
  width_ = int(std::ceil(width));
  height_ = int(std::ceil(height));
}

TSvgPicture::~TSvgPicture() = default;

std::optional<TArtBox> TSvgPicture::InkOf(const std::string& id) const {
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  const std::string fragment = "#" + id;
  const RsvgRectangle viewport{0, 0, double(width_), double(height_)};
  const bool found = rsvg_handle_get_geometry_for_layer(handle_.get(), fragment.c_str(), &viewport,
                                                        &ink, &logical, &error);
  const TError owned(error);
  if (!found)
    throw EArtWordsError(baseFile_.string() + ": cannot measure " + fragment + ": " +
                         Reason(error));
  // An unknown id has already thrown above; an empty result means the element exists but paints
  // nothing with an area.
  if (ink.width <= 0 || ink.height <= 0) return std::nullopt;
  return TArtBox{ink.x, ink.y, ink.width, ink.height};
}

void TSvgPicture::WritePng(const std::filesystem::path& file) const {
  // A new ARGB32 surface is fully transparent, so whatever the SVG leaves unpainted stays
  // transparent in the PNG.
  const TSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
  const TCairo cairo(cairo_create(surface.get()));
  const RsvgRectangle viewport{0, 0, double(width_), double(height_)};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle_.get(), cairo.get(), &viewport, &error);
  const TError owned(error);
  if (!drawn)
    throw EArtWordsError(baseFile_.string() + ": librsvg cannot draw it: " + Reason(error));
  if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
    throw EArtWordsError("cannot write " + file.string());
}

}  // namespace bb
