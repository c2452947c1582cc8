#include "platform/warnings.h"

#include <cstdint>
#include <cstdio>
#include <ostream>

namespace bb {
namespace {

std::string_view TagWord(TWarnTag tag) {
  switch (tag) {
    case TWarnTag::Network:
      return "network";
    case TWarnTag::Display:
      return "display";
    case TWarnTag::General:
      break;
  }
  return "warning";
}

}  // namespace

std::string WarningLine(TWarnTag tag, std::string_view message) {
  std::string line(TagWord(tag));
  line += ": ";
  line += message;
  line += '\n';
  return line;
}

void Warn(TWarnTag tag, std::string_view message) {
  // One write for the whole line, so that lines from two threads never interleave.
  const std::string line = WarningLine(tag, message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Warn(std::ostream& out, TWarnTag tag, std::string_view message) {
  out << WarningLine(tag, message) << std::flush;
}

}  // namespace bb
