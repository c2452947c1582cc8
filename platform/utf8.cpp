/*
 * Checks one UTF-8 sequence at a time by its lead byte's length and the range allowed for its
 * second byte, and encodes single code points.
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
    // E0 80 80 would be an overlong zero and ED A0 80 the surrogate U+D800; the second byte's
    // range shuts both out.
    length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // Must come first: the tests below read s[i + 1] and beyond.
  if (i + length > s.size()) return 0;
  if (uint8_t(s[i + 1]) < low || uint8_t(s[i + 1]) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (!IsContinuation(s[i + k])) return 0;
  return length;
}

void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC.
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
