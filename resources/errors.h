#pragma once
// Errors raised while unpacking data files and reading the image archive.
#include "platform/errors.h"

namespace bb {

BB_DECLARE_ERROR(EZlibError, Exception)
BB_DECLARE_ERROR(EDecompressionError, EZlibError)     // "Error"
BB_DECLARE_ERROR(EInvalidImage, Exception)            // "Invalid stream format"
BB_DECLARE_ERROR(EInvalidGraphic, Exception)          // "DIB is invalid"
BB_DECLARE_ERROR(EComponentError, Exception)          // "''%s'' is not a valid component name"
BB_DECLARE_ERROR(EPictureCollectionError, Exception)  // "Image '%s' not found"

// The messages, spelt once.
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kInvalidStreamFormat = "Invalid stream format";
inline constexpr const char* kInvalidPropertyValue = "Invalid property value";
inline constexpr const char* kInvalidPropertyPath = "Invalid property path";
inline constexpr const char* kDibInvalid = "DIB is invalid";
inline constexpr const char* kBitmapInvalid = "Bitmap image is not valid";

}  // namespace bb
