#pragma once
// Warnings: one line on stderr (or the stream a part was given) for something the program works
// around, starting with the area's word: "warning: no sound (…)", "network: …", "display: …".
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace bb {

enum class TWarnTag : uint8_t {
  General,  // "warning:"
  Network,  // "network:"
  Display,  // "display:"
};

// "<tag>: <message>\n".
std::string WarningLine(TWarnTag tag, std::string_view message);
// The line on stderr.
void Warn(TWarnTag tag, std::string_view message);
// The line on out, flushed (a part that warns from a thread of its own is given its stream).
void Warn(std::ostream& out, TWarnTag tag, std::string_view message);

}  // namespace bb
