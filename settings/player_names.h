#pragma once
// The players' names: how long one may be, wherever it is typed or read (the title's and the
// seat screen's boxes, the seats a run is started with).
#include <cstddef>
#include <string>
#include <string_view>

namespace bb {

// Characters (code points), enough for "电脑（普通）" and most nicknames, and short enough for
// every label that shows a name.
inline constexpr size_t kMaxNameLength = 16;

// The characters of a name as the boxes count them.
size_t NameLength(std::string_view name);
// The name cut to kMaxNameLength characters.
std::string ClipName(std::string_view name);

}  // namespace bb
