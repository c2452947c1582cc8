// Warnings: one line each, starting with the area's word.
#include "platform/warnings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bb {
namespace {

TEST(WarningsTest, EachLineStartsWithItsAreasWord) {
  struct {
    TWarnTag tag;
    const char* line;
  } const cases[] = {
      {TWarnTag::General, "warning: no sound (no device)\n"},
      {TWarnTag::Network, "network: no answer from 127.0.0.1:24680\n"},
      {TWarnTag::Display, "display: Cannot open the game window: no visual\n"},
  };
  for (const auto& c : cases) {
    // Cuts at the first ": " only, so the display case keeps its second colon: the text becomes
    // "Cannot open the game window: no visual".
    const std::string message = std::string(c.line).substr(std::string(c.line).find(": ") + 2);
    // Drops the final newline, so the comparisons below prove that the warning code adds it.
    const std::string text = message.substr(0, message.size() - 1);
    EXPECT_EQ(WarningLine(c.tag, text), c.line);
    std::ostringstream out;
    Warn(out, c.tag, text);
    EXPECT_EQ(out.str(), c.line);
    ::testing::internal::CaptureStderr();
    // Without a stream argument the line must reach stderr, hence the capture started beforehand.
    Warn(c.tag, text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
}

}  // namespace
}  // namespace bb
