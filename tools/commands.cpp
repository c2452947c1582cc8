/*
 * Holds the command list that static registrations fill and the lookups that commands use to read
 * their arguments.
 */
#include "tools/commands.h"

#include <charconv>

#include "platform/numbers.h"

namespace bb::tool {

std::vector<TCommand>& Commands() {
  // Built on the first call, so registrations from other files work whatever order their statics
  // are initialized in.
  static std::vector<TCommand> commands;
  return commands;
}

std::vector<std::string> TArgs::Values(const std::string& option) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : Options)
    if (name == option) values.push_back(value);
  return values;
}

int32_t ParseIntArgument(const std::string& text, const std::string& what) {
  const auto value = ParseWhole<int32_t>(text);
  if (!value) throw TUsageError(what + " must be a whole number: " + text);
  return *value;
}

}  // namespace bb::tool
