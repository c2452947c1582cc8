/*
 * Words an exception by its dynamic type, so callers can pass any std::exception by base
 * reference.
 */
#include "platform/errors.h"

#include <new>

namespace bb {

std::string ErrorMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

std::string DescribeError(const std::exception& error) {
  // EReadError("x") gives "error: EReadError: x"; the virtual ClassName() supplies the derived
  // name.
  if (auto* own = dynamic_cast<const Exception*>(&error))
    return std::string("error: ") + own->ClassName() + ": " + own->what();
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return "error: EOutOfMemory: " + ErrorMessage(error);
  return std::string("error: Exception: ") + error.what();
}

}  // namespace bb
