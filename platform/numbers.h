#pragma once
// Whole numbers written by people (in scripts, replays, settings and on command lines): the whole
// text must be the number, in decimal, within the type's range.
#include <charconv>
#include <optional>
#include <string_view>

namespace bb {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace bb
