#pragma once
// Text from the peer made safe to show and to store: names lose control characters and broken
// UTF-8, and a level name becomes a plain file name that cannot leave the folder it is put in.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bb::net {

// Valid UTF-8 without control characters, at most maxBytes (cut at a character boundary);
// each broken byte becomes '?'. Empty stays empty.
std::string SanitiseName(std::string_view text, size_t maxBytes);

// A file name made only of the last path component's letters, digits, spaces, '-', '_', '.'
// and non-ASCII characters that are drawn (no bidirectional overrides or other format
// characters), with no leading or trailing dots or spaces, at most 64 bytes;
// "level" when nothing is left. Never contains a path separator, never "." or "..".
std::string SafeFileName(std::string_view name);

// A 64-bit FNV-1a hash: tells one level file from another (not a defence against a forger).
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace bb::net
