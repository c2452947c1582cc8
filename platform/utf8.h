#pragma once
// UTF-8 as the game meets it: names typed into boxes, image names read from the archive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bb::utf8 {

// A byte that continues a sequence (10xxxxxx).
constexpr bool IsContinuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at s[i] (1 to 4; no overlong forms, surrogates or code
// points past U+10FFFF), or 0 when the bytes there are not one. i must be inside s.
size_t SequenceLength(std::string_view s, size_t i);

// The code point of the valid sequence of `length` bytes at s[i] (length from SequenceLength).
uint32_t Decode(std::string_view s, size_t i, size_t length);

// A character that is not drawn but changes the text around it or stands for no text at all:
// control characters (C0, DEL, C1), format characters such as the bidirectional overrides and
// isolates, zero-width spaces and joiners, the byte-order mark and tags, and the line and
// paragraph separators. A name with one of them can look like another name.
bool IsInvisibleControl(uint32_t cp);

// Appends code point cp (at most U+10FFFF) encoded as UTF-8.
void Append(std::string& out, uint32_t cp);

}  // namespace bb::utf8
