/*
 * Converts levels between a line-based text and TLevel, in both directions. The reader splits the
 * text into numbered lines and takes them in a fixed order: a legend giving attributes to
 * characters, a grid of those characters, then extra lines for starts, single cells and music.
 * Starts are gathered along the way from the legend, grid and extra lines, and checked once
 * everything is read; a fault throws ELevelTextError with its line and column. The writer gives
 * characters to the starts first and then to the distinct cells, and falls back on extra lines for
 * what the grid cannot express.
 */
#include "resources/level_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "platform/errors.h"

namespace bb {

namespace {

constexpr int32_t kStartCount = kLevelMostSeats;

// A cell character: printable ASCII, ';' being the comment mark.
bool IsCellChar(char c) { return c >= '!' && c <= '~' && c != ';'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct TLine {
  std::string_view Text;
  int Number = 0;
};

// The lines are views into `text`, which must outlive them. A final newline adds no empty line
// after it: "a\n" gives one line, "a\n\nb" gives three, numbered 1 to 3.
std::vector<TLine> SplitLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors' byte-order mark
  std::vector<TLine> lines;
  int number = 1;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back({line, number++});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// One line's content without its comment and trailing blanks.
std::string_view Content(std::string_view line) {
  // With no ';' find returns npos, and substr then keeps the whole line. Leading blanks stay, so
  // an index into the result plus one is still the column in the file.
  line = line.substr(0, line.find(';'));
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

bool IsEmptyOrComment(std::string_view line) {
  for (char c : line) {
    if (c == ';') return true;
    if (!IsBlank(c)) return false;
  }
  return true;
}

// A word holding a byte outside printable ASCII is reported by the first such byte instead, so a
// tab shows as "byte 0x09" and the message itself stays printable.
std::string Quote(std::string_view word) {
  for (char c : word) {
    if (c < ' ' || c > '~') {
      char text[32];
      // Going through unsigned char keeps a byte of 0x80 or more at two digits; a negative char
      // would otherwise widen to 0xFFFFFF80 and the like.
      std::snprintf(text, sizeof text, "byte 0x%02X", unsigned(static_cast<unsigned char>(c)));
      return text;
    }
  }
  return "'" + std::string(word) + "'";
}

[[noreturn]] void Fail(int line, int column, const std::string& message) {
  throw ELevelTextError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": " + message);
}

struct TToken {
  std::string_view Text;
  int Column = 0;  // from 1
};

// The blank-separated words of a line's content; `from` is the index where reading starts.
std::vector<TToken> Tokens(std::string_view content, size_t from) {
  std::vector<TToken> tokens;
  size_t i = from;
  while (i < content.size()) {
    if (IsBlank(content[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < content.size() && !IsBlank(content[i])) ++i;
    // `start` counts from the beginning of the content even when reading began at `from`, so
    // columns match the file. A token has at least one character, which OptionalNumber relies on
    // when it looks at the front.
    tokens.push_back({content.substr(start, i - start), int(start) + 1});
  }
  return tokens;
}

// Reads tokens one by one, failing with the line and column of the word at fault.
class TTokenReader {
 public:
  // Keeps a reference to `tokens`, so the vector must outlive the reader. `endColumn` is the
  // column just past the content, where a missing word is reported.
  TTokenReader(const std::vector<TToken>& tokens, int line, int endColumn)
      : tokens_(tokens), line_(line), endColumn_(endColumn) {}

  bool AtEnd() const { return next_ == tokens_.size(); }
  // Peek and Take do no bounds check: callers test AtEnd first or know that a word is left.
  const TToken& Peek() const { return tokens_[next_]; }
  const TToken& Take() { return tokens_[next_++]; }
  int Line() const { return line_; }

  // The next word as a whole number in [low, high].
  int64_t Number(std::string_view after, int64_t low, int64_t high) {
    if (AtEnd()) Fail(line_, endColumn_, "missing number after '" + std::string(after) + "'");
    const TToken& token = Take();
    int64_t value = 0;
    const char* first = token.Text.data();
    const char* last = first + token.Text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars must consume the whole word. With a range of 0 to 255, "300" parses but is
    // reported here as out of range, while "12x" stops at the 'x' and falls through to the
    // "expected a number" message below.
    if (error == std::errc::result_out_of_range ||
        (error == std::errc() && end == last && (value < low || value > high)))
      Fail(line_, token.Column,
           "number " + std::string(token.Text) + " after '" + std::string(after) +
               "' is out of range " + std::to_string(low) + " to " + std::to_string(high));
    if (error != std::errc() || end != last)
      Fail(line_, token.Column,
           "expected a number after '" + std::string(after) + "', found " + Quote(token.Text));
    return value;
  }

  // A number when the next word looks like one, else `otherwise`.
  int64_t OptionalNumber(std::string_view after, int64_t low, int64_t high, int64_t otherwise) {
    if (AtEnd()) return otherwise;
    const char first = Peek().Text.front();
    // A sign counts as the beginning of a number, so a malformed one is reported as such and not
    // as an unknown attribute: from_chars accepts no '+', and "pushable +5" fails in Number. In
    // "pushable breakable" the next word begins with a letter, so it is left unread for the
    // caller.
    if (first != '-' && first != '+' && (first < '0' || first > '9')) return otherwise;
    return Number(after, low, high);
  }

  void Expect(std::string_view word) {
    if (AtEnd()) Fail(line_, endColumn_, "missing '" + std::string(word) + "'");
    const TToken& token = Take();
    if (token.Text != word)
      Fail(line_, token.Column, "expected '" + std::string(word) + "', found " + Quote(token.Text));
  }

 private:
  const std::vector<TToken>& tokens_;
  size_t next_ = 0;
  int line_;
  int endColumn_;
};

// Held as 64-bit values so that Number compares before anything is narrowed; the casts to int32_t
// after it then cannot lose bits.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

struct TAttributes {
  TMapCell Cell;
  int Start = 0;  // 1 to 4 when the cell is a player's start, else 0
};

// Reads a cell's attributes up to the end of the line; `allowStart` says whether "start K" may
// be among them.
TAttributes ReadAttributes(TTokenReader& reader, bool allowStart) {
  TAttributes result;
  std::map<std::string_view, bool> seen;
  while (!reader.AtEnd()) {
    const TToken& word = reader.Take();
    // The names are checked before any value is read, which lets the final else below stand for
    // "start" alone. A new attribute has to be added both here and in the chain.
    const bool known = word.Text == "ground" || word.Text == "obstacle" ||
                       word.Text == "pushable" || word.Text == "breakable" ||
                       word.Text == "reserved" || (word.Text == "start" && allowStart);
    if (!known) {
      if (word.Text == "start")
        Fail(reader.Line(), word.Column, "'start' is not allowed here; use 'start K at X Y'");
      Fail(reader.Line(), word.Column, "unknown attribute " + Quote(word.Text));
    }
    // operator[] inserts false for a name not met yet, so the test passes the first time and fails
    // on a repeat. The keys are views into the line's text.
    if (seen[word.Text])
      Fail(reader.Line(), word.Column, "attribute '" + std::string(word.Text) + "' given twice");
    seen[word.Text] = true;
    TMapCell& cell = result.Cell;
    if (word.Text == "ground") {
      cell.Ground = int32_t(reader.Number(word.Text, kInt32Min, kInt32Max));
    } else if (word.Text == "obstacle") {
      cell.Obstacle = int32_t(reader.Number(word.Text, kInt32Min, kInt32Max));
    } else if (word.Text == "pushable") {
      cell.Pushable = uint8_t(reader.OptionalNumber(word.Text, 0, 255, 1));
    } else if (word.Text == "breakable") {
      cell.Breakable = uint8_t(reader.OptionalNumber(word.Text, 0, 255, 1));
    } else if (word.Text == "reserved") {
      cell.Reserved = uint16_t(reader.Number(word.Text, 0, 65535));
    } else {
      result.Start = int(reader.Number(word.Text, 1, kStartCount));
    }
  }
  return result;
}

// Line is where the entry was defined, for messages. Used becomes true when the grid shows the
// character; it serves to refuse a second appearance of a start cell and to find start cells that
// never appear.
struct TLegendEntry {
  TAttributes Attributes;
  int Line = 0;
  bool Used = false;
};

// Given and Line are set when a start is declared, At when its place is known. For a start
// declared in the legend that is later, when ReadGrid meets its character.
struct TStartSource {
  bool Given = false;
  int Line = 0;
  TPoint At{};
};

// Good for one Parse: the grid, legend and starts build up in the members while the lines are
// read. The lines are views, so the text must stay alive until Parse returns.
class TLevelParser {
 public:
  explicit TLevelParser(std::string_view text) : lines_(SplitLines(text)) {}

  TLevel Parse() {
    size_t i = SkipComments(0);
    if (i == lines_.size()) Fail(EndLine(), 1, "missing 'legend:'");
    // Content keeps leading blanks, so "legend:" has to begin in the first column; a comment after
    // it is allowed.
    if (Content(lines_[i].Text) != "legend:")
      Fail(lines_[i].Number, 1, "expected 'legend:', found " + Quote(Content(lines_[i].Text)));
    i = ReadLegend(i + 1);
    i = ReadGrid(i + 1);
    ReadExtras(i);
    // Has to run before the starts are taken: a start declared in the legend counts as Given even
    // if the grid never shows it, and its At would then still be the origin.
    PlaceLegendStarts();
    for (int k = 0; k < kLevelSeats; ++k)
      if (!starts_[size_t(k)].Given)
        Fail(EndLine(), 1, "no start for player " + std::to_string(k + 1));
    TakeStarts();
    return level_;
  }

 private:
  // The line number reported for faults found at the end of the text.
  int EndLine() const { return int(lines_.size()) + 1; }

  size_t SkipComments(size_t i) const {
    while (i < lines_.size() && IsEmptyOrComment(lines_[i].Text)) ++i;
    return i;
  }

  // Shared by legend entries and "start" lines, so the same player declared in both places is
  // caught too.
  void GiveStart(int player, int line, int column) {
    TStartSource& source = starts_[size_t(player - 1)];
    if (source.Given)
      Fail(line, column,
           "start " + std::to_string(player) + " given twice (first on line " +
               std::to_string(source.Line) + ")");
    // Assigning the whole struct also resets At to the origin, so a caller has to set At after
    // this call, never before.
    source = {true, line};
  }

  // Reads legend entries up to "grid:"; returns the index of the "grid:" line.
  size_t ReadLegend(size_t i) {
    for (;; ++i) {
      i = SkipComments(i);
      if (i == lines_.size()) Fail(EndLine(), 1, "missing 'grid:'");
      const TLine& line = lines_[i];
      // SkipComments has passed over blank and comment lines, so the content holds at least one
      // non-blank character and the search for it below stops inside the string.
      const std::string_view content = Content(line.Text);
      if (content == "grid:") return i;
      size_t at = 0;
      while (IsBlank(content[at])) ++at;
      const char symbol = content[at];
      const int column = int(at) + 1;
      if (!IsCellChar(symbol))
        Fail(line.Number, column, Quote(content.substr(at, 1)) + " is not a cell character");
      // A character alone on its line is accepted and makes an entry without attributes. Anything
      // directly after it is refused, which is also how an indented "grid:" ends up as an error.
      if (at + 1 < content.size() && !IsBlank(content[at + 1]))
        Fail(line.Number, column + 1,
             "expected a blank after cell character '" + std::string(1, symbol) + "'");
      if (auto found = legend_.find(symbol); found != legend_.end())
        Fail(line.Number, column,
             "cell character '" + std::string(1, symbol) + "' defined twice (first on line " +
                 std::to_string(found->second.Line) + ")");
      const std::vector<TToken> tokens = Tokens(content, at + 1);
      TTokenReader reader(tokens, line.Number, int(content.size()) + 1);
      TLegendEntry entry{ReadAttributes(reader, true), line.Number, false};
      if (entry.Attributes.Start != 0) GiveStart(entry.Attributes.Start, line.Number, column);
      legend_.emplace(symbol, entry);
    }
  }

  // Reads the 13 rows after the "grid:" line at index i - 1; returns the index after them.
  size_t ReadGrid(size_t i) {
    // Rows are taken one after another without skipping comments, so an empty or comment line
    // between them is read as a row with 0 cells and fails. A comment at the end of a row is fine,
    // since Content drops it.
    for (int32_t r = 0; r < kGridRows; ++r, ++i) {
      if (i == lines_.size())
        Fail(EndLine(), 1,
             "the grid ends after " + std::to_string(r) + " rows, expected " +
                 std::to_string(kGridRows));
      const TLine& line = lines_[i];
      const std::string_view content = Content(line.Text);
      for (int32_t c = 0; c < kGridColumns; ++c) {
        if (size_t(c) >= content.size() || IsBlank(content[size_t(c)])) {
          // A shorter row, unless it is a stray blank inside the row.
          size_t rest = size_t(c);
          while (rest < content.size() && IsBlank(content[rest])) ++rest;
          if (rest < content.size())
            Fail(line.Number, c + 1,
                 Quote(content.substr(size_t(c), 1)) + " is not a cell character");
          Fail(line.Number, c + 1,
               "row has " + std::to_string(c) + " cells, expected " + std::to_string(kGridColumns));
        }
        const char symbol = content[size_t(c)];
        if (!IsCellChar(symbol))
          Fail(line.Number, c + 1,
               Quote(content.substr(size_t(c), 1)) + " is not a cell character");
        auto found = legend_.find(symbol);
        if (found == legend_.end())
          Fail(line.Number, c + 1, "unknown cell character '" + std::string(1, symbol) + "'");
        TLegendEntry& entry = found->second;
        // An ordinary character may fill many cells, but a start has one position, so its
        // character may appear once.
        if (entry.Attributes.Start != 0) {
          if (entry.Used)
            Fail(line.Number, c + 1,
                 "start " + std::to_string(entry.Attributes.Start) + " cell '" +
                     std::string(1, symbol) + "' appears more than once");
          // The start lies at the cell's top left corner: column 3, row 2 gives {3 * kCellPx, 2 *
          // kCellPx}. IsCellCorner recognises such points when writing.
          starts_[size_t(entry.Attributes.Start - 1)].At = {c * kCellPx, r * kCellPx};
        }
        entry.Used = true;
        // The grid is indexed column first, then row, though the text is read row by row.
        level_.Grid[size_t(c)][size_t(r)] = entry.Attributes.Cell;
      }
      if (content.size() > size_t(kGridColumns)) {
        if (!IsBlank(content[size_t(kGridColumns)]))
          Fail(line.Number, kGridColumns + 1,
               "row has more than " + std::to_string(kGridColumns) + " cells");
        // The content has no trailing blanks, so a word must follow the blank at this index and
        // `rest` is not empty.
        const std::vector<TToken> rest = Tokens(content, size_t(kGridColumns));
        Fail(line.Number, rest.front().Column,
             "unexpected " + Quote(rest.front().Text) + " after the row");
      }
    }
    return i;
  }

  void ReadExtras(size_t i) {
    // Zero can mean "none" because line numbers begin at 1.
    std::array<std::array<int, kGridRows>, kGridColumns> overridden{};  // line, 0 when none
    int musicLine = 0;
    for (i = SkipComments(i); i < lines_.size(); i = SkipComments(i + 1)) {
      const TLine& line = lines_[i];
      const std::string_view content = Content(line.Text);
      const std::vector<TToken> tokens = Tokens(content, 0);
      TTokenReader reader(tokens, line.Number, int(content.size()) + 1);
      // The line is neither blank nor just a comment, so there is a first word to take.
      const TToken& first = reader.Take();
      if (first.Text == "start") {
        const int player = int(reader.Number("start", 1, kStartCount));
        reader.Expect("at");
        // The whole 32-bit range is accepted here, as starts need not lie on cell corners.
        // TakeStarts holds starts 3 and 4 to the grid; the first two are kept as given.
        const auto x = int32_t(reader.Number("at", kInt32Min, kInt32Max));
        const auto y = int32_t(reader.Number("at", kInt32Min, kInt32Max));
        if (!reader.AtEnd())
          Fail(line.Number, reader.Peek().Column, "unexpected " + Quote(reader.Peek().Text));
        // Comes before At is set, because GiveStart resets it.
        GiveStart(player, line.Number, first.Column);
        starts_[size_t(player - 1)].At = {x, y};
      } else if (first.Text == "cell") {
        const int column = first.Column;
        const auto c = int32_t(reader.Number("cell", 0, kGridColumns - 1));
        const auto r = int32_t(reader.Number("cell", 0, kGridRows - 1));
        int& previous = overridden[size_t(c)][size_t(r)];
        if (previous != 0)
          Fail(line.Number, column,
               "cell " + std::to_string(c) + " " + std::to_string(r) +
                   " given twice (first on line " + std::to_string(previous) + ")");
        previous = line.Number;
        // Replaces the whole cell instead of adding to what the legend gave it: "cell 3 4 ground
        // 2" drops any obstacle the grid put there. The writer depends on this for its filler
        // cells. A start declared on that cell keeps its position.
        level_.Grid[size_t(c)][size_t(r)] = ReadAttributes(reader, false).Cell;
      } else if (first.Text == "music") {
        if (musicLine != 0)
          Fail(line.Number, first.Column,
               "music given twice (first on line " + std::to_string(musicLine) + ")");
        musicLine = line.Number;
        if (reader.AtEnd())
          Fail(line.Number, int(content.size()) + 1, "missing theme after 'music'");
        const TToken& theme = reader.Take();
        if (!IsMusicName(theme.Text))
          Fail(line.Number, theme.Column,
               "bad music theme " + Quote(theme.Text) + " (1 to 32 letters, digits, '-' or '_')");
        if (!reader.AtEnd())
          Fail(line.Number, reader.Peek().Column, "unexpected " + Quote(reader.Peek().Text));
        level_.Music = std::string(theme.Text);
      } else {
        Fail(line.Number, first.Column, "unexpected " + Quote(first.Text) + " after the grid");
      }
    }
  }

  // The first two starts, and those of players three and four when the level gives both.
  void TakeStarts() {
    for (int k = 0; k < kLevelSeats; ++k) level_.Start[size_t(k)] = starts_[size_t(k)].At;
    const TStartSource& three = starts_[2];
    const TStartSource& four = starts_[3];
    // Reached with the first seats' starts already known to be given. The message finds the
    // missing partner as 7 minus the given one: 7 - 3 = 4 and 7 - 4 = 3.
    if (three.Given != four.Given) {
      const int given = three.Given ? 3 : 4;
      Fail(three.Given ? three.Line : four.Line, 1,
           "start " + std::to_string(given) + " without start " + std::to_string(7 - given) +
               ": a level gives starts 3 and 4 together, or neither");
    }
    if (!three.Given) return;
    // Pushed in player order, so MoreStarts[0] belongs to player three and MoreStarts[1] to player
    // four.
    for (int k = kLevelSeats; k < kStartCount; ++k) {
      const TStartSource& source = starts_[size_t(k)];
      if (!IsStartOnGrid(source.At))
        Fail(source.Line, 1,
             "start " + std::to_string(k + 1) + " at " + std::to_string(source.At.X) + " " +
                 std::to_string(source.At.Y) + " is off the grid (0 to " +
                 std::to_string(kLastStartX) + ", 0 to " + std::to_string(kLastStartY) + ")");
      level_.MoreStarts.push_back(source.At);
    }
  }

  // Changes nothing: ReadGrid has already stored the positions, and this fails for a legend start
  // whose character the grid never showed.
  void PlaceLegendStarts() const {
    for (const auto& [symbol, entry] : legend_)
      if (entry.Attributes.Start != 0 && !entry.Used)
        Fail(entry.Line, 1,
             "start " + std::to_string(entry.Attributes.Start) + " cell '" +
                 std::string(1, symbol) + "' is not in the grid");
  }

  std::vector<TLine> lines_;
  std::map<char, TLegendEntry> legend_;
  // Indexed by player number minus one.
  std::array<TStartSource, kStartCount> starts_{};
  TLevel level_{};
};

// ---- Writing ----

std::string AttributesText(const TMapCell& cell) {
  // Zero fields are left out, so a cell of zeros gives an empty string. Ground 3 with Pushable 2
  // gives "ground 3 pushable 2".
  std::string text;
  auto add = [&text](const std::string& part) {
    if (!text.empty()) text += ' ';
    text += part;
  };
  if (cell.Ground != 0) add("ground " + std::to_string(cell.Ground));
  if (cell.Obstacle != 0) add("obstacle " + std::to_string(cell.Obstacle));
  // A value of 1 is written as the bare word, matching the default that ReadAttributes passes to
  // OptionalNumber; the same goes for breakable.
  if (cell.Pushable != 0)
    add(cell.Pushable == 1 ? "pushable" : "pushable " + std::to_string(cell.Pushable));
  if (cell.Breakable != 0)
    add(cell.Breakable == 1 ? "breakable" : "breakable " + std::to_string(cell.Breakable));
  if (cell.Reserved != 0) add("reserved " + std::to_string(cell.Reserved));
  return text;
}

// What a cell is in play, for the legend's comments and its choice of characters.
enum class TForm { Nothing, Ground, Building, Box, PushableBox, WalkThrough, Other };

// The order of the tests decides: a walk-through obstacle is recognised before Breakable is looked
// at. The form affects just the comment and the choice of character, as AttributesText writes the
// real values in any case.
TForm FormOf(const TMapCell& cell) {
  if (cell.Reserved != 0 || cell.Obstacle < 0) return TForm::Other;
  if (cell.Obstacle == 0) {
    if (cell.Pushable != 0 || cell.Breakable != 0) return TForm::Other;
    return cell.Ground == 0 ? TForm::Nothing : TForm::Ground;
  }
  if (cell.Obstacle == kWalkThroughObstacle) return TForm::WalkThrough;
  if (cell.Breakable == 0) return TForm::Building;
  return cell.Pushable != 0 ? TForm::PushableBox : TForm::Box;
}

// Listed in the order Take tries them. None contains ';', which would begin a comment, or a digit,
// which the starts use. Other has no favourites and gets the first free character.
std::string_view PreferredChars(TForm form) {
  switch (form) {
    case TForm::Nothing:
      return "_";
    case TForm::Ground:
      return ".,:'`-~\"";
    case TForm::Building:
      return "#@HWMN";
    case TForm::Box:
      return "BbXxOo";
    case TForm::PushableBox:
      return "PpQq";
    case TForm::WalkThrough:
      return "*%&^";
    case TForm::Other:
      return "";
  }
  return "";
}

std::string_view FormComment(TForm form) {
  switch (form) {
    case TForm::Nothing:
      return "nothing";
    case TForm::Ground:
      return "ground";
    case TForm::Building:
      return "building";
    case TForm::Box:
      return "box";
    case TForm::PushableBox:
      return "pushable box";
    case TForm::WalkThrough:
      return "walk-through";
    case TForm::Other:
      return "";
  }
  return "";
}

class TLegendWriter {
 public:
  // The character of a new legend entry: the form's favourite still free, else the first free
  // one; nothing when all are taken.
  std::optional<char> Take(std::string_view preferred) {
    // Marks the character as used but writes nothing, so a successful Take needs an Add to define
    // it. From '!' to '~' there are 94 characters, 93 without ';', which limits the legend to 93
    // entries.
    for (char c : preferred)
      if (!used_[size_t(c)]) return Mark(c);
    for (char c = '!'; c <= '~'; ++c)
      if (IsCellChar(c) && !used_[size_t(c)]) return Mark(c);
    return std::nullopt;
  }

  void Add(char symbol, const TMapCell& cell, int start) {
    std::string line(1, symbol);
    std::string attributes = AttributesText(cell);
    if (start != 0)
      attributes += (attributes.empty() ? "" : " ") + ("start " + std::to_string(start));
    if (!attributes.empty()) line += ' ' + attributes;
    const std::string_view comment = FormComment(FormOf(cell));
    if (!comment.empty()) {
      // Lines the comments up at column 41: a line of 10 characters is padded to 40 before the
      // ';'. One of 45 grows to 46, so at least one blank always separates attributes and comment.
      line.resize(std::max<size_t>(line.size() + 1, 40), ' ');
      line += "; ";
      line += comment;
    }
    text_ += line + '\n';
  }

  const std::string& Text() const { return text_; }

 private:
  char Mark(char c) {
    used_[size_t(c)] = true;
    return c;
  }

  // Indexed by ASCII code; the characters Take marks lie below 128.
  std::array<bool, 128> used_{};
  std::string text_;
};

bool IsCellCorner(const TPoint& point) {
  // The sign is tested explicitly because a negative multiple of kCellPx also leaves remainder 0.
  return point.X >= 0 && point.Y >= 0 && point.X % kCellPx == 0 && point.Y % kCellPx == 0 &&
         point.X / kCellPx < kGridColumns && point.Y / kCellPx < kGridRows;
}

}  // namespace

TLevel ParseLevelText(std::string_view text) { return TLevelParser(text).Parse(); }

// Builds the legend, the symbol of every cell and the extra lines side by side, and joins them at
// the end in the order the reader expects. A symbol of 0 marks a cell not yet given one.
std::string LevelToText(const TMapGrid& grid, const TStartPositions& start, std::string_view music,
                        std::span<const TPoint> moreStarts) {
  TLegendWriter legend;
  std::array<std::array<char, kGridRows>, kGridColumns> symbols{};
  std::string extras;

  // ParseLevelText would refuse one further start without the other, or one off the grid, so such
  // input throws ERangeError before any text is made.
  if (!moreStarts.empty() && moreStarts.size() != size_t(kLevelMostSeats - kLevelSeats))
    throw ERangeError("a level gives starts 3 and 4 together, not " +
                      std::to_string(moreStarts.size()) + " more starts");
  for (const TPoint& point : moreStarts)
    if (!IsStartOnGrid(point))
      throw ERangeError("start at " + std::to_string(point.X) + " " + std::to_string(point.Y) +
                        " is off the grid");
  std::vector<TPoint> starts(start.begin(), start.end());
  starts.insert(starts.end(), moreStarts.begin(), moreStarts.end());
  // Starts on a cell corner get a character of their own, so the grid shows where they are
  // (a start on the cell of an earlier one is written as a line instead).
  for (size_t k = 0; k < starts.size(); ++k) {
    const TPoint& point = starts[k];
    // Searches just the starts before k; find returning the end of that range means none of them
    // has this position. For k = 0 the range is empty.
    const bool ownCell =
        IsCellCorner(point) && std::find(starts.begin(), starts.begin() + ptrdiff_t(k), point) ==
                                   starts.begin() + ptrdiff_t(k);
    if (ownCell) {
      const int32_t c = point.X / kCellPx, r = point.Y / kCellPx;
      // Player k + 1 gets its own digit, '1' for the first. It is still free, because no ordinary
      // cell has taken a character yet.
      const char symbol = *legend.Take(std::string(1, char('1' + k)));
      legend.Add(symbol, grid[size_t(c)][size_t(r)], int(k + 1));
      symbols[size_t(c)][size_t(r)] = symbol;
    } else {
      extras += "start " + std::to_string(k + 1) + " at " + std::to_string(point.X) + " " +
                std::to_string(point.Y) + "\n";
    }
  }

  // Every other distinct cell in reading order; when the characters run out, the rest are
  // spelt out as "cell" lines over the first ordinary character.
  std::vector<std::pair<TMapCell, char>> known;
  std::optional<char> filler;
  for (int32_t r = 0; r < kGridRows; ++r) {
    for (int32_t c = 0; c < kGridColumns; ++c) {
      char& symbol = symbols[size_t(c)][size_t(r)];
      // Start cells were filled in above and are not added to `known`: an identical cell elsewhere
      // needs another character, as the reader accepts a start's character once.
      if (symbol != 0) continue;
      const TMapCell& cell = grid[size_t(c)][size_t(r)];
      auto found = std::find_if(known.begin(), known.end(),
                                [&cell](const auto& entry) { return entry.first == cell; });
      if (found != known.end()) {
        symbol = found->second;
        continue;
      }
      if (std::optional<char> fresh = legend.Take(PreferredChars(FormOf(cell)))) {
        legend.Add(*fresh, cell, 0);
        known.emplace_back(cell, *fresh);
        // The filler is the first character of an ordinary cell and never a start's, since it may
        // have to be repeated across the grid.
        if (!filler) filler = fresh;
        symbol = *fresh;
        continue;
      }
      symbol = *filler;  // the characters ran out long after the first ordinary one was taken
      const std::string attributes = AttributesText(cell);
      // Without attributes the line is just "cell 3 4", which still matters: it replaces the
      // filler's attributes with those of a fresh cell. Such cells do not enter `known`, so equal
      // ones each get a line.
      extras += "cell " + std::to_string(c) + " " + std::to_string(r) +
                (attributes.empty() ? "" : " " + attributes) + "\n";
    }
  }

  std::string text = "legend:\n" + legend.Text() + "grid:\n";
  for (int32_t r = 0; r < kGridRows; ++r) {
    for (int32_t c = 0; c < kGridColumns; ++c) text += symbols[size_t(c)][size_t(r)];
    text += '\n';
  }
  if (!music.empty()) extras += "music " + std::string(music) + "\n";
  return text + extras;
}

std::string LevelToText(const TLevel& level) {
  return LevelToText(level.Grid, level.Start, level.Music, level.MoreStarts);
}

}  // namespace bb
