/*
 * Picks the reported class name by run-time type; exceptions not derived from Exception read as
 * "Exception".
 */
#include "platform/errors.h"

namespace bb {

std::string DescribeError(const std::exception& error) {
  if (auto* own = dynamic_cast<const Exception*>(&error))
    return std::string("error: ") + own->ClassName() + ": " + own->what();
  return std::string("error: Exception: ") + error.what();
}

}  // namespace bb
