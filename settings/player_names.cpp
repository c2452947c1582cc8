#include "settings/player_names.h"

#include "platform/utf8.h"

namespace bb {

namespace {

// Where the character after the one at i starts (a bad byte is a character of its own).
size_t NextCharacter(std::string_view s, size_t i) {
  const size_t length = utf8::SequenceLength(s, i);
  return i + (length == 0 ? 1 : length);
}

}  // namespace

size_t NameLength(std::string_view name) {
  size_t count = 0;
  for (size_t at = 0; at < name.size(); at = NextCharacter(name, at)) ++count;
  return count;
}

std::string ClipName(std::string_view name) {
  size_t end = 0;
  for (size_t n = 0; n < kMaxNameLength && end < name.size(); ++n) end = NextCharacter(name, end);
  return std::string(name.substr(0, end));
}

}  // namespace bb
