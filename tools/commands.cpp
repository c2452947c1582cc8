#include "tools/commands.h"

#include <charconv>

namespace bb::tool {

std::vector<TCommand>& Commands() {
  static std::vector<TCommand> commands;
  return commands;
}

int32_t ParseIntArgument(const std::string& text, const std::string& what) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) throw TUsageError(what + " must be a whole number: " + text);
  return value;
}

}  // namespace bb::tool
