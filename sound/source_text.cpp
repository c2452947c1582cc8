/*
 * Cuts a source into sections of key entries and token rows, and turns single values into checked
 * numbers. The reader makes one pass over the lines, and a header opens the section that the
 * following lines join. Problems end in Fail, whose exception stops the read at the first fault,
 * so callers never receive a half-read source. Line numbers are stored with the pieces so that
 * later parsing stages can report faults the same way.
 */
#include "sound/source_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace bb {
namespace {

// The casts matter: isspace is undefined for negative values, which a plain char above 127 can
// hold.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string> SplitBlanks(std::string_view s) {
  std::vector<std::string> words;
  std::istringstream in{std::string(s)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

bool IsName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsNameChar(c)) return false;
  return true;
}

}  // namespace

void TSourceText::Fail(int32_t line, const std::string& message) const {
  throw ESoundSourceError(SourceName + ":" + std::to_string(line) + ": " + message);
}

TSourceText ReadSourceText(std::string_view text, std::string_view sourceName) {
  TSourceText source;
  source.SourceName = std::string(sourceName);
  // This unnamed section exists before any line is read, so Sections.back() is valid below even
  // when the text has no header.
  source.Sections.emplace_back();
  int32_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline gives npos; the whole rest is then consumed, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    // Checked before the comment is cut off, so control characters inside comments are refused
    // too. A '\r' passes here and Trim removes it at the line's end.
    for (char c : line)
      if (c == '\0' || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r'))
        source.Fail(lineNumber, "control character in the text");
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;

    if (line.front() == '[') {
      // A lone "[" fails here as well, its last character being '[', so the length minus 2 below
      // cannot wrap around.
      if (line.back() != ']') source.Fail(lineNumber, "section header without its closing ']'");
      const auto words = SplitBlanks(line.substr(1, line.size() - 2));
      if (words.empty() || words.size() > 2 || !IsName(words[0]) ||
          (words.size() == 2 && !IsName(words[1])))
        source.Fail(lineNumber, "a section header is [kind] or [kind name]");
      TSourceSection& section = source.Sections.emplace_back();
      section.Kind = words[0];
      section.Name = words.size() == 2 ? words[1] : "";
      section.Line = lineNumber;
      continue;
    }
    TSourceSection& section = source.Sections.back();
    const size_t equals = line.find('=');
    const size_t colon = line.find(':');
    // Whichever separator comes first decides the kind of line: "a = b:c" is an entry with the
    // value "b:c", while "a: b=c" is a row with the token "b=c".
    if (equals != std::string_view::npos && (colon == std::string_view::npos || equals < colon)) {
      const std::string_view key = Trim(line.substr(0, equals));
      const std::string_view value = Trim(line.substr(equals + 1));
      if (!IsName(key)) source.Fail(lineNumber, "bad key '" + std::string(key) + "'");
      if (value.empty()) source.Fail(lineNumber, "'" + std::string(key) + "' has no value");
      // Only this section is searched, so two [layer] sections may each set the same key.
      for (const TSourceEntry& entry : section.Entries)
        if (entry.Key == key)
          source.Fail(lineNumber, "'" + std::string(key) + "' given twice (first on line " +
                                      std::to_string(entry.Line) + ")");
      section.Entries.push_back({std::string(key), std::string(value), lineNumber});
    } else if (colon != std::string_view::npos) {
      const std::string_view label = Trim(line.substr(0, colon));
      if (!IsName(label)) source.Fail(lineNumber, "bad row label '" + std::string(label) + "'");
      // Repeated labels are kept as separate rows in text order, which lets a channel continue on
      // a later line.
      section.Rows.push_back({std::string(label), SplitBlanks(line.substr(colon + 1)), lineNumber});
    } else {
      source.Fail(lineNumber, "expected 'key = value', 'label: tokens' or '[section]'");
    }
  }
  return source;
}

double ParseSourceNumber(const TSourceText& source, const TSourceEntry& entry, double low,
                         double high) {
  const std::string& text = entry.Value;
  double value = 0;
  const char* first = text.data();
  // from_chars does not accept a leading plus sign, so it is stepped over.
  if (!text.empty() && text.front() == '+') ++first;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // The end check refuses trailing text such as "1.5x". from_chars also reads "inf" and "nan",
  // which isfinite turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    source.Fail(entry.Line, "'" + entry.Key + "' needs a number, not '" + text + "'");
  if (value < low || value > high) {
    std::ostringstream range;
    range << "'" << entry.Key << "' must lie in " << low << " .. " << high << ", not " << text;
    source.Fail(entry.Line, range.str());
  }
  return value;
}

}  // namespace bb
