/*
 * Checks, decodes and encodes UTF-8 one character at a time and keeps no state. SequenceLength
 * measures a sequence and rejects malformed bytes; Decode relies on that length and checks nothing
 * itself. Append goes the other way, and IsInvisibleControl looks at code points, not bytes.
 */
#include "platform/utf8.h"

namespace bb::utf8 {

size_t SequenceLength(std::string_view s, size_t i) {
  const uint8_t c = uint8_t(s[i]);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    // After E0, a second byte below A0 would be an overlong form of a code point under U+0800;
    // after ED, one above 9F would give a surrogate.
    length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // Must come before the reads below: a sequence cut off by the end of s gives 0.
  if (i + length > s.size()) return 0;
  if (uint8_t(s[i + 1]) < low || uint8_t(s[i + 1]) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (!IsContinuation(s[i + k])) return 0;
  return length;
}

uint32_t Decode(std::string_view s, size_t i, size_t length) {
  // Indexed by length. E2 82 AC with length 3 starts as 0x02, then becomes 0x82, then 0x20AC.
  static constexpr uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  uint32_t cp = uint8_t(s[i]) & kLeadBits[length];
  for (size_t k = 1; k < length; ++k) cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
  return cp;
}

bool IsInvisibleControl(uint32_t cp) {
  // Unicode's control (Cc), format (Cf), line (Zl) and paragraph (Zp) separator characters.
  static constexpr struct {
    uint32_t First, Last;
  } kRanges[] = {
      {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
      {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
      {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
      {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
  };
  for (const auto& range : kRanges)
    if (cp >= range.First && cp <= range.Last) return true;
  return false;
}

void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9.
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace bb::utf8
