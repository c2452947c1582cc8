#pragma once
// The shared layout of the sound sources (effects and music): plain text in sections.
//
//   ; a comment (also after a value)
//   voices = 3                 ; key = value lines before any section header
//   [layer]                    ; a section header: a kind and an optional name
//   wave = noise
//   [pattern verse]
//   lead: C5 . E5 - | G5 . . .  ; a labelled row line: a label, a colon, blank-separated tokens
//
// Lines end with "\n" or "\r\n"; blank lines and comments stand anywhere. This reader only
// splits the text; what the keys, kinds and tokens mean is the formats' business. Errors name
// the source and the line ("explosion.txt:4: ...").
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace bb {

// A sound source that cannot be read.
BB_DECLARE_ERROR(ESoundSourceError, Exception)

struct TSourceEntry {
  std::string Key;
  std::string Value;
  int32_t Line = 0;
};

struct TSourceRow {
  std::string Label;
  std::vector<std::string> Tokens;
  int32_t Line = 0;
};

struct TSourceSection {
  std::string Kind;  // empty for the lines before the first header
  std::string Name;
  int32_t Line = 0;
  std::vector<TSourceEntry> Entries;
  std::vector<TSourceRow> Rows;
};

struct TSourceText {
  std::string SourceName;
  // The first section holds the lines before any header (it may be empty).
  std::vector<TSourceSection> Sections;

  // An ESoundSourceError "<source>:<line>: <message>".
  [[noreturn]] void Fail(int32_t line, const std::string& message) const;
};

// Splits a source. sourceName only labels errors.
TSourceText ReadSourceText(std::string_view text, std::string_view sourceName);

// Numbers in values: a decimal number (sign, fraction, exponent allowed) within [low, high];
// an ESoundSourceError naming the key otherwise.
double ParseSourceNumber(const TSourceText& source, const TSourceEntry& entry, double low,
                         double high);

}  // namespace bb
