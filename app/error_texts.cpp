/*
 * Turns an exception into the sentence the error box shows, chosen by its type with dynamic_cast.
 * Where the sentence names a file or picture, that name is cut out of the English wording of
 * what(), so the prefixes and suffixes here must match the messages as they are thrown.
 */
#include "app/error_texts.h"

#include <new>
#include <optional>
#include <string_view>

#include "platform/errors.h"
#include "resources/errors.h"
#include "texts/texts.h"
#include "texts/translation.h"

namespace bb {
namespace {

// What message holds between prefix and suffix; none when it is not worded so.
std::optional<std::string> Between(std::string_view message, std::string_view prefix,
                                   std::string_view suffix) {
  if (!message.starts_with(prefix)) return std::nullopt;
  // The last suffix counts, so a name that contains the suffix itself stays whole.
  const size_t end = message.rfind(suffix);
  // Guards the subtraction below against wrapping when the two overlap: in "Image ' not found" the
  // suffix starts at 6, inside the 7-character prefix.
  if (end == message.npos || end < prefix.size()) return std::nullopt;
  return std::string(message.substr(prefix.size(), end - prefix.size()));
}

}  // namespace

std::string ErrorBoxMessage(const std::exception& error) {
  if (CurrentLanguage().empty()) return ErrorMessage(error);
  const std::string_view message = error.what();
  if (dynamic_cast<const std::bad_alloc*>(&error) || dynamic_cast<const EOutOfMemory*>(&error))
    return std::string(Text(TTextId::OutOfMemory));
  if (dynamic_cast<const EFOpenError*>(&error)) {
    // "Cannot open file "<path>". <reason>"
    if (const auto path = Between(message, "Cannot open file \"", "\". "))
      return Text(TTextId::ErrorCannotOpen, {*path});
    // An open error worded differently keeps its own text, while a picture error worded
    // differently is reported as damaged data.
    return std::string(message);
  }
  if (dynamic_cast<const EPictureCollectionError*>(&error)) {
    if (const auto name = Between(message, "Image '", "' not found"))
      return Text(TTextId::ErrorPictureMissing, {*name});
    return std::string(Text(TTextId::ErrorDataDamaged));
  }
  if (dynamic_cast<const EReadError*>(&error) || dynamic_cast<const EZlibError*>(&error) ||
      dynamic_cast<const EInvalidImage*>(&error) || dynamic_cast<const EInvalidGraphic*>(&error) ||
      dynamic_cast<const EComponentError*>(&error))
    return std::string(Text(TTextId::ErrorDataDamaged));
  if (dynamic_cast<const EFontError*>(&error)) return std::string(Text(TTextId::ErrorNoFont));
  if (dynamic_cast<const EDisplayError*>(&error)) return std::string(Text(TTextId::ErrorNoDisplay));
  return std::string(message);
}

}  // namespace bb
