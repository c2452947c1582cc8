#include "net/peer_text.h"

#include "platform/utf8.h"

namespace bb::net {
namespace {

// The length of the valid UTF-8 character at text[i] (1..4), or 0 when it is broken.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto c = uint8_t(text[i]);
  size_t n = 0;
  uint32_t code = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0)
    n = 2, code = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    n = 3, code = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    n = 4, code = c & 0x07;
  else
    return 0;
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto d = uint8_t(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    code = code << 6 | (d & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are broken too.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // The bytes C0 AF get this far and decode to 2F, a slash, but a two-byte form must give at least
  // 80, so they count as broken.
  if (code < kMin[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  // C1 control characters.
  if (code >= 0x80 && code < 0xA0) return 0;
  return n;
}

bool IsControl(char c) { return uint8_t(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string SanitiseName(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    const std::string_view piece = n == 0 ? std::string_view("?") : text.substr(i, n);
    i += n == 0 ? 1 : n;
    // Skipped before the size check, so control characters use up none of maxBytes.
    if (n == 1 && IsControl(piece[0])) continue;
    if (out.size() + piece.size() > maxBytes) break;
    out.append(piece);
  }
  return out;
}

std::string SafeFileName(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const size_t n = Utf8Length(name, i);
    const char c = name[i];
    // Characters that are not drawn (a bidirectional override among them) would let the name
    // look like another one.
    const bool keep =
        (n > 1 && !utf8::IsInvisibleControl(utf8::Decode(name, i, n))) ||
        (n == 1 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '-' || c == '_' || c == '.'));
    if (keep && out.size() + n <= 64) out.append(name.substr(i, n));
    i += n == 0 ? 1 : n;
  }
  const size_t first = out.find_first_not_of(". ");
  if (first == std::string::npos) return "level";
  out.erase(0, first);
  out.erase(out.find_last_not_of(". ") + 1);
  return out;
}

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash) {
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

}  // namespace bb::net
