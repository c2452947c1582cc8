/*
 * Turns replays into text and back, reads input scripts, and gathers a replay while a match runs.
 * ParseReplay wants the version line first, because the version decides which header fields and
 * which frame layout are accepted; named fields follow, then one frame a line after "frames".
 * FormatReplay writes the same layout, so a change to one needs the matching change in the other.
 * The recorder takes its header from the first Start, holds mouse moves and form keys back until
 * the next frame is kept, and ignores calls made before Start. Parsing faults are thrown with the
 * source name, and SaveRecording turns exceptions into a message and a false result.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <set>

#include "game/match_rules.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/numbers.h"

namespace bb {

namespace {

constexpr const char* kReplayMagic = "bangbang-replay";
// A start position is a pixel of the board (15 x 13 cells of 40).
constexpr int32_t kMaxStartX = 15 * 40;
constexpr int32_t kMaxStartY = 13 * 40;
// A letter's place here is its bit number in a command and its index in ParsePad's field list, so
// the order is part of the file format. "UB" is bit 0 and bit 4, which makes 17.
constexpr const char* kPadFlags = "UDLRB";

// The result is a view into the caller's text, as it is for Words, so that text has to outlive it.
// A line feed is not a blank here; TLines has already cut the lines at it.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The lines of a text one by one, without their line ends (a final line end makes no extra
// line): a long replay is never held as a list of its lines as well.
class TLines {
 public:
  explicit TLines(std::string_view text) : rest_(text) {}
  // Gives "a", "" and "b" for "a\r\n\nb": empty lines are handed out and counted too, which keeps
  // the line numbers in error messages true.
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The last line may lack its line feed; then the whole rest is used up, since end + 1 would
    // wrap round to 0 and the same line would come again.
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    ++number_;
    return true;
  }
  // The number of the line Next gave last, from 1.
  size_t Number() const { return number_; }
  // The lines still to come, at most (a final line without its end counts too).
  size_t LinesLeft() const { return size_t(std::count(rest_.begin(), rest_.end(), '\n')) + 1; }

 private:
  // A view of the caller's text, shortened from the front with each line.
  std::string_view rest_;
  size_t number_ = 0;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A line's value with line ends and backslashes escaped, so any name survives the trip.
std::string Escape(std::string_view text) {
  std::string out;
  // A raw line feed would end the field early and TLines drops a carriage return at a line's end,
  // so both are escaped. The backslash is doubled so that a name holding a backslash and an n is
  // not read back as a line feed.
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Undoes Escape. A backslash at the very end, or one before a character Escape does not write,
// gives nothing, and ParseReplay reports it as a bad escape.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The text of a fault on one line; made only when there is one.
class TLineError {
 public:
  TLineError(const std::string& source, size_t line) : source_(source), line_(line) {}
  std::string operator()(const std::string& what) const {
    return source_ + ":" + std::to_string(line_) + ": " + what;
  }

 private:
  // Kept by reference because one of these is made for every line read; the source string must
  // outlive it.
  const std::string& source_;
  size_t line_;
};

std::string FormatPad(const TControllerState& pad) {
  std::string flags;
  if (pad.Up) flags += 'U';
  if (pad.Down) flags += 'D';
  if (pad.Left) flags += 'L';
  if (pad.Right) flags += 'R';
  if (pad.Bomb) flags += 'B';
  // With nothing held the word is "pad:-", since ParsePad refuses "pad:" with no letters after it.
  // Up and Bomb together give "pad:UB".
  return "pad:" + (flags.empty() ? std::string("-") : flags);
}

std::optional<TControllerState> ParsePad(std::string_view flags) {
  TControllerState pad;
  if (flags == "-") return pad;
  if (flags.empty()) return std::nullopt;
  // In the order of kPadFlags, so a letter's place there picks the field to set.
  bool* const fields[] = {&pad.Up, &pad.Down, &pad.Left, &pad.Right, &pad.Bomb};
  for (const char c : flags) {
    const char* at = std::char_traits<char>::find(kPadFlags, 5, c);
    // A field already set means the letter came twice, as in "UU", which is refused like an
    // unknown letter.
    if (!at || *fields[at - kPadFlags]) return std::nullopt;
    *fields[at - kPadFlags] = true;
  }
  return pad;
}

// Checks the form but no range: a mouse position is taken as it stands, while ParseReplay puts its
// own limits on the start positions it reads through here.
std::optional<TPoint> ParseMouse(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = ParseWhole<int32_t>(text.substr(0, comma));
  const auto y = ParseWhole<int32_t>(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return TPoint{*x, *y};
}

std::string FormatCommand(const TPlayerCommand& command) {
  std::string flags;
  // Bits 0 to 4 become letters in the order of kPadFlags: 17 gives "UB". ParseCommand reads them
  // back the same way.
  const uint8_t bits = command.Bits();
  for (int i = 0; i < 5; ++i)
    if (bits & (1 << i)) flags += kPadFlags[i];
  return flags.empty() ? std::string("-") : flags;
}

// "-" or some of U D L R B, each at most once.
std::optional<TPlayerCommand> ParseCommand(std::string_view flags) {
  if (flags == "-") return TPlayerCommand{};
  if (flags.empty()) return std::nullopt;
  uint8_t bits = 0;
  for (const char c : flags) {
    const char* at = std::char_traits<char>::find(kPadFlags, 5, c);
    // The bit gathered so far shows whether the letter was given before, so "UU" is refused rather
    // than read as "U".
    if (!at || (bits & (1 << (at - kPadFlags)))) return std::nullopt;
    bits = uint8_t(bits | (1 << (at - kPadFlags)));
  }
  return TPlayerCommand::FromBits(bits);
}

// A frame of versions 2 and 3: "<ms> <lag> <one command per seat> [mouse:X,Y] [key:NAME]...".
// Version 3 (counted) names a wrong number of command columns; version 2 reads two as before.
TReplayFrame ParseCommandFrame(std::string_view line, const TLineError& error, int32_t seats,
                               bool counted) {
  const auto words = Words(line);
  TReplayFrame frame;
  // Words 0 and 1 are the times, so with two seats the commands are words 2 and 3 and end is 4.
  const size_t first = 2, end = first + size_t(seats);
  const auto elapsed = words.size() >= 2 ? ParseWhole<uint32_t>(words[0]) : std::nullopt;
  const auto lag = words.size() >= 2 ? ParseWhole<int32_t>(words[1]) : std::nullopt;
  // The command columns: every word after the lag up to the first mouse: or key: word.
  size_t columns = 0;
  bool commandsGood = true;
  // Version 2 stops at the seat count, so in "16 1 U - B" the B is left for the loop below, which
  // refuses it as an unknown word. From version 3 on the loop runs past the count to learn how
  // many commands were written; the i < end test keeps the surplus from being stored.
  for (size_t i = first; i < words.size() && (counted || i < end) &&
                         !words[i].starts_with("mouse:") && !words[i].starts_with("key:");
       ++i, ++columns) {
    const auto command = ParseCommand(words[i]);
    if (!command)
      commandsGood = false;
    else if (i < end)
      frame.Commands[i - first] = *command;
  }
  // A bad command is reported here before any wrong count. Too few columns end here for version 2
  // alone; later versions get the more exact message below.
  if (!elapsed || !lag || *lag < 1 || !commandsGood || (columns < size_t(seats) && !counted))
    throw EReplayError(error(
        "a frame is \"<milliseconds> <lag count, 1 or more> <one command per player> "
        "[mouse:X,Y] [key:Return|key:Escape|key:Space]\" (a command is - or some of U D L R B), "
        "not " +
        Quoted(line)));
  // Past this point every word before end has been read as a command, which is why the next loop
  // can start at end.
  if (columns != size_t(seats))
    throw EReplayError(error("a frame has one command for each of the " + std::to_string(seats) +
                             " players, not " + std::to_string(columns) + ": " + Quoted(line)));
  frame.ElapsedMs = *elapsed;
  frame.Lag = *lag;
  for (size_t i = end; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word.starts_with("mouse:")) {
      const auto mouse = ParseMouse(word.substr(6));
      if (!mouse || frame.Mouse)
        throw EReplayError(error("a frame has at most one mouse:X,Y, not " + Quoted(word)));
      frame.Mouse = mouse;
    } else if (word.starts_with("key:")) {
      const auto key = KeyFromName(word.substr(4));
      // The same three keys the frame description in FormatReplay names; any other key is refused
      // here.
      if (!key || (*key != vk::Return && *key != vk::Escape && *key != vk::Space))
        throw EReplayError(
            error("a frame's key is key:Return, key:Escape or key:Space, not " + Quoted(word)));
      // Kept in the order written, repeats included, because each one is a separate key press for
      // the form.
      frame.FormKeys.push_back(*key);
    } else {
      throw EReplayError(error("unknown word " + Quoted(word) + " in a frame"));
    }
  }
  return frame;
}

// Reads a frame of version 1, which holds the state of the devices (keys down, controllers, mouse)
// instead of the commands made from them.
TReplayFrame ParseFrame(std::string_view line, const TLineError& error) {
  const auto words = Words(line);
  TReplayFrame frame;
  const auto elapsed = words.size() >= 2 ? ParseWhole<uint32_t>(words[0]) : std::nullopt;
  const auto lag = words.size() >= 2 ? ParseWhole<int32_t>(words[1]) : std::nullopt;
  if (!elapsed || !lag || *lag < 1)
    throw EReplayError(
        error("a frame is \"<milliseconds> <lag count, 1 or more> [keys] [pad:...] "
              "[mouse:X,Y]\", not " +
              Quoted(line)));
  frame.ElapsedMs = *elapsed;
  frame.Lag = *lag;
  // The set drops a key named twice and sorts the rest by code, so the order of the key words in
  // the line does not matter.
  std::set<uint16_t> keys;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word.starts_with("pad:")) {
      const auto pad = ParsePad(word.substr(4));
      if (!pad)
        throw EReplayError(
            error("a controller is pad:- or pad: with some of U D L R B, not " + Quoted(word)));
      // Controllers are told apart by their order in the line, so an idle one still needs its
      // "pad:-" to hold its place.
      frame.Controllers.push_back(*pad);
    } else if (word.starts_with("mouse:")) {
      const auto mouse = ParseMouse(word.substr(6));
      if (!mouse || frame.Mouse)
        throw EReplayError(error("a frame has at most one mouse:X,Y, not " + Quoted(word)));
      frame.Mouse = mouse;
    } else {
      const auto key = KeyFromName(word);
      if (!key) throw EReplayError(error("unknown key " + Quoted(word)));
      keys.insert(*key);
    }
  }
  frame.Keys.assign(keys.begin(), keys.end());
  return frame;
}

}  // namespace

// An empty or blank text is a valid list of no rolls; "3, 5,9" gives 3, 5 and 9. On a number that
// can't be read the result is nothing and bad, if given, points at that item inside the caller's
// text.
std::optional<std::vector<int32_t>> ParseRolls(std::string_view text, std::string_view* bad) {
  std::vector<int32_t> rolls;
  text = Trim(text);
  if (text.empty()) return rolls;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    const auto roll = ParseWhole<int32_t>(item);
    if (!roll) {
      if (bad) *bad = item;
      return std::nullopt;
    }
    rolls.push_back(*roll);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return rolls;
}

// --- Input scripts ---

std::vector<TKeyEvent> ParseInputScript(std::string_view text, const std::string& source) {
  std::vector<TKeyEvent> events;
  TLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    const TLineError error(source, lines.Number());
    // In a script a # starts a comment anywhere in the line, unlike in a replay, where it counts
    // at the start alone.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto words = Words(line);
    if (words.size() != 3)
      throw EScriptError(error("expected \"<frame> down|up <key>\", not " + Quoted(line)));
    const auto frame = ParseWhole<int32_t>(words[0]);
    if (!frame || *frame < 0)
      throw EScriptError(
          error("the frame must be a whole number from 0 up, not " + Quoted(words[0])));
    const std::string action = files::AsciiLower(std::string(words[1]));
    if (action != "down" && action != "up")
      throw EScriptError(error("the event must be down or up, not " + Quoted(words[1])));
    const auto key = KeyFromName(words[2]);
    if (!key) throw EScriptError(error("unknown key " + Quoted(words[2])));
    events.push_back({*frame, action == "down", *key});
  }
  // The events may be written in any frame order. The sort must be stable: a down and an up of one
  // key in the same frame have to stay as written, or the key could end up held.
  std::stable_sort(events.begin(), events.end(),
                   [](const TKeyEvent& a, const TKeyEvent& b) { return a.Frame < b.Frame; });
  return events;
}

// --- Replay files ---

std::string FormatReplay(const TReplay& replay) {
  std::string out;
  out += std::string(kReplayMagic) + " " + std::to_string(replay.Version) + "\n";
  out += "level " + Escape(replay.Level) + "\n";
  out += "name1 " + Escape(replay.Name1) + "\n";
  out += "name2 " + Escape(replay.Name2) + "\n";
  out += "seed " + std::to_string(replay.Seed) + "\n";
  out += "clock-start " + std::to_string(replay.ClockStart) + "\n";
  out += "lag-ms " + std::to_string(replay.LagMs) + "\n";
  // Written even when there are no rolls; ParseReplay reads the bare word as an empty list.
  out += "rolls";
  for (size_t i = 0; i < replay.Rolls.size(); ++i)
    out += (i ? "," : " ") + std::to_string(replay.Rolls[i]);
  out += "\n";
  // ParseReplay refuses these fields in older versions and demands "seats" and "more-starts" from
  // this one on, so "more-starts" is written even with no position after it.
  if (replay.Version >= kReplaySeatsVersion) {
    out += "seats " + std::to_string(replay.Seats) + "\n";
    out += "more-starts";
    for (const TPoint& start : replay.MoreStarts)
      out += " " + std::to_string(start.X) + "," + std::to_string(start.Y);
    out += "\n";
    // The first two names have fields of their own, so MoreNames[0] is written as name3.
    for (size_t i = 0; i < replay.MoreNames.size(); ++i)
      out += "name" + std::to_string(i + 3) + " " + Escape(replay.MoreNames[i]) + "\n";
  }
  if (replay.Version >= kReplayRulesVersion) out += "rules " + replay.Rules + "\n";
  if (replay.Version >= 2) {
    // Version 2 has no "seats" field and its frames hold two commands, whatever replay.Seats says.
    const size_t seats = replay.Version >= kReplaySeatsVersion ? size_t(replay.Seats) : 2;
    out +=
        "# one line per frame from the match's start on: milliseconds since the previous frame, "
        "lag count,\n"
        "# each player's command (- or the U D L R B asked for), the mouse's last move "
        "(mouse:X,Y),\n"
        "# the keys the form answered before the frame (key:Return, key:Escape, key:Space)\n";
    out += "frames\n";
    for (const TReplayFrame& frame : replay.Frames) {
      out += std::to_string(frame.ElapsedMs) + " " + std::to_string(frame.Lag);
      for (size_t seat = 0; seat < seats && seat < frame.Commands.size(); ++seat)
        out += " " + FormatCommand(frame.Commands[seat]);
      if (frame.Mouse)
        out += " mouse:" + std::to_string(frame.Mouse->X) + "," + std::to_string(frame.Mouse->Y);
      for (const uint16_t key : frame.FormKeys) out += " key:" + KeyName(key);
      out += "\n";
    }
    return out;
  }
  // Version 1 frames follow, in the layout ParseFrame reads.
  out +=
      "# one line per frame from the match's start on: milliseconds since the previous frame, lag "
      "count,\n"
      "# keys down, each controller (pad:- or the U D L R B held), the mouse's last move "
      "(mouse:X,Y)\n";
  out += "frames\n";
  for (const TReplayFrame& frame : replay.Frames) {
    out += std::to_string(frame.ElapsedMs) + " " + std::to_string(frame.Lag);
    for (const uint16_t key : frame.Keys) out += " " + KeyName(key);
    for (const TControllerState& pad : frame.Controllers) out += " " + FormatPad(pad);
    if (frame.Mouse)
      out += " mouse:" + std::to_string(frame.Mouse->X) + "," + std::to_string(frame.Mouse->Y);
    out += "\n";
  }
  return out;
}

TReplay ParseReplay(std::string_view text, const std::string& source) {
  TReplay replay;
  TLines lines(text);
  bool versionSeen = false, inFrames = false;
  // The header fields met so far. It catches repeats, lets a field ask whether an earlier one was
  // given, and shows at the end whether a required one is absent.
  std::set<std::string> fields;
  for (std::string_view line; lines.Next(line);) {
    const TLineError error(source, lines.Number());
    // Only a # at the start of the line makes it a comment, so a level or player name may hold
    // one.
    if (Trim(line).empty() || Trim(line).front() == '#') continue;
    if (inFrames) {
      // A version 2 file can't set Seats, since "seats" is refused there, so its frames are read
      // with the count TReplay starts with.
      replay.Frames.push_back(
          replay.Version >= 2
              ? ParseCommandFrame(line, error, replay.Seats, replay.Version >= kReplaySeatsVersion)
              : ParseFrame(line, error));
      continue;
    }
    if (!versionSeen) {
      const auto words = Words(line);
      if (words.size() != 2 || words[0] != kReplayMagic)
        throw EReplayError(error("not a replay file (it starts with \"" +
                                 std::string(kReplayMagic) + " " + std::to_string(kReplayVersion) +
                                 "\")"));
      // Compared as text, so "02" is refused, and the single digit can be turned into the number
      // directly below.
      if (words[1] != "1" && words[1] != "2" && words[1] != "3" && words[1] != "4")
        throw EReplayError(error("replay version " + std::string(words[1]) +
                                 " is not known (only 1, 2, 3 and " +
                                 std::to_string(kReplayRulesVersion) + ")"));
      replay.Version = words[1][0] - '0';
      versionSeen = true;
      continue;
    }
    // Split at the first space with the value left untrimmed, so a name keeps its outer spaces:
    // "name1  Bo " gives " Bo ". A line without a space is a field with an empty value.
    const size_t space = line.find(' ');
    const std::string field(line.substr(0, space));
    const std::string_view value =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (field == "frames" && Trim(value).empty()) {
      if (replay.Version >= kReplaySeatsVersion) {
        if (!fields.count("seats") || !fields.count("more-starts"))
          throw EReplayError(error("a replay of version " + std::to_string(replay.Version) +
                                   " gives \"seats\" and \"more-starts\" before its frames"));
        // Compared here and not where the fields are read, because "more-starts" may stand before
        // "seats".
        if (replay.MoreStarts.size() != size_t(replay.Seats - kMinSeats))
          throw EReplayError(error("\"more-starts\" gives " +
                                   std::to_string(replay.MoreStarts.size()) + " positions; the " +
                                   std::to_string(replay.Seats) + " players need " +
                                   std::to_string(replay.Seats - kMinSeats)));
      }
      if (replay.Version >= kReplayRulesVersion && !fields.count("rules"))
        throw EReplayError(error("a replay of version " + std::to_string(replay.Version) +
                                 " gives \"rules\" before its frames"));
      inFrames = true;
      // One frame a line from here on: room for all of them at once, not grown by doubling.
      replay.Frames.reserve(lines.LinesLeft());
      continue;
    }
    if (!fields.insert(field).second) throw EReplayError(error("\"" + field + "\" is given twice"));
    // Reads the full 64 bits and compares before the caller narrows the number. A "clock-start" of
    // 4294967296 is therefore refused and does not turn into 0.
    const auto unsignedValue = [&](auto max) {
      const auto number = ParseWhole<uint64_t>(Trim(value));
      if (!number || *number > uint64_t(max))
        throw EReplayError(error("\"" + field + "\" must be a whole number from 0 to " +
                                 std::to_string(max) + ", not " + Quoted(value)));
      return *number;
    };
    if (field == "level" || field == "name1" || field == "name2") {
      const auto unescaped = Unescape(value);
      if (!unescaped) throw EReplayError(error("bad escape in " + Quoted(value)));
      (field == "level"   ? replay.Level
       : field == "name1" ? replay.Name1
                          : replay.Name2) = *unescaped;
    } else if ((field == "name3" || field == "name4") && replay.Version >= kReplaySeatsVersion) {
      // After "seats", in order, one for each seat past the second.
      const size_t seat = size_t(field[4] - '1');
      // For name3 the seat counted from 0 is '3' - '1' = 2, and MoreNames must still be empty; for
      // name4 it must hold one name. A name4 without name3 before it is refused.
      if (!fields.count("seats") || seat >= size_t(replay.Seats) ||
          replay.MoreNames.size() != seat - size_t(kMinSeats))
        throw EReplayError(error("\"" + field +
                                 "\" names a player the replay has not seated (it follows "
                                 "\"seats\", one name a player in order)"));
      const auto unescaped = Unescape(value);
      if (!unescaped) throw EReplayError(error("bad escape in " + Quoted(value)));
      replay.MoreNames.push_back(*unescaped);
    } else if (field == "seed") {
      replay.Seed = unsignedValue(std::numeric_limits<uint64_t>::max());
    } else if (field == "clock-start") {
      replay.ClockStart = uint32_t(unsignedValue(std::numeric_limits<uint32_t>::max()));
    } else if (field == "lag-ms") {
      replay.LagMs = uint32_t(unsignedValue(std::numeric_limits<uint32_t>::max()));
      if (replay.LagMs == 0) throw EReplayError(error("\"lag-ms\" must be 1 or more"));
    } else if (field == "rolls") {
      std::string_view bad;
      const auto rolls = ParseRolls(value, &bad);
      if (!rolls)
        throw EReplayError(
            error("rolls are whole numbers separated by commas, not " + Quoted(bad)));
      replay.Rolls = *rolls;
    } else if ((field == "seats" || field == "more-starts") &&
               replay.Version >= kReplaySeatsVersion) {
      if (field == "seats") {
        const auto seats = ParseWhole<int32_t>(Trim(value));
        // The count decides how many command columns each frame must have, so it is held to the
        // range before it is stored.
        if (!seats || *seats < kMinSeats || *seats > kMaxSeats)
          throw EReplayError(error("\"seats\" must be a whole number from " +
                                   std::to_string(kMinSeats) + " to " + std::to_string(kMaxSeats) +
                                   ", not " + Quoted(value)));
        replay.Seats = *seats;
      } else {
        for (const std::string_view word : Words(value)) {
          const auto start = ParseMouse(word);
          // Positions run from 0,0 to 599,519; 600 or 520 is already off the board. The size is
          // tested before the push, so the list can't grow past the seats there may be.
          if (!start || start->X < 0 || start->Y < 0 || start->X >= kMaxStartX ||
              start->Y >= kMaxStartY || replay.MoreStarts.size() >= size_t(kMaxSeats - kMinSeats))
            throw EReplayError(error("\"more-starts\" is up to " +
                                     std::to_string(kMaxSeats - kMinSeats) +
                                     " positions X,Y on the board, not " + Quoted(word)));
          replay.MoreStarts.push_back(*start);
        }
      }
    } else if (field == "rules" && replay.Version >= kReplayRulesVersion) {
      try {
        // Read and written out again, so Rules holds the form FormatMatchRules gives, however the
        // file spelled it. A fault in the rules is passed on as a replay error with its line.
        replay.Rules = FormatMatchRules(ParseMatchRules(Trim(value)));
      } catch (const ERulesError& bad) {
        throw EReplayError(error(bad.what()));
      }
    } else if (!field.empty() && field[0] >= '0' && field[0] <= '9') {
      // Without this case a frame put too early would be reported as an unknown field named after
      // its milliseconds.
      throw EReplayError(error("a frame line before the \"frames\" line"));
    } else {
      throw EReplayError(error("unknown field " + Quoted(field)));
    }
  }
  // A file of nothing but blank lines and comments ends up here as well.
  if (!versionSeen) throw EReplayError(source + ": empty, not a replay file");
  // "lag-ms" and "rolls" are not asked for; without them the values TReplay starts with stay.
  for (const char* required : {"level", "name1", "name2", "seed", "clock-start"})
    if (!fields.count(required))
      throw EReplayError(source + ": the replay gives no \"" + required + "\"");
  if (!inFrames) throw EReplayError(source + ": the replay has no \"frames\" line");
  return replay;
}

// --- Recording ---

void TReplayRecorder::Start(const TReplay& start, uint32_t gameNow) {
  // The first match is the one recorded: later calls change nothing, so its header and frames are
  // not mixed with another's.
  if (started_) return;
  started_ = true;
  replay_.Level = start.Level;
  replay_.Name1 = start.Name1;
  replay_.Name2 = start.Name2;
  replay_.Seed = start.Seed;
  replay_.ClockStart = start.ClockStart;
  replay_.LagMs = start.LagMs;
  replay_.Seats = start.Seats;
  replay_.MoreStarts = start.MoreStarts;
  replay_.MoreNames = start.MoreNames;
  // More than the least number of seats needs the version with "seats". Rules need the newest one,
  // set last because its layout covers the extra seats too.
  replay_.Version = start.Seats > kMinSeats ? kReplaySeatsVersion : kReplayVersion;
  replay_.Rules = start.Rules;
  if (!replay_.Rules.empty()) replay_.Version = kReplayRulesVersion;
  // The first Idle measures its time from here.
  lastTick_ = gameNow;
}

void TReplayRecorder::MouseMoved(TPoint where) {
  // A later move replaces an earlier one, so a frame carries just the last position before it was
  // kept.
  if (started_) mouse_ = where;
}

void TReplayRecorder::FormKey(uint16_t key) {
  // Unlike the mouse, every key is held, in order, until the next frame takes them.
  if (started_) formKeys_.push_back(key);
}

// Keeps the frame of a tick with the time the caller gives; Idle works its time out from the last
// frame instead.
void TReplayRecorder::Ticked(uint32_t elapsedMs, uint32_t gameNow, int32_t lag,
                             const std::vector<TPlayerCommand>& commands) {
  if (!started_) return;
  TReplayFrame frame;
  frame.ElapsedMs = elapsedMs;
  // A replay keeps one command per seat.
  for (size_t seat = 0; seat < frame.Commands.size() && seat < commands.size(); ++seat)
    frame.Commands[seat] = commands[seat];
  Keep(std::move(frame), gameNow, lag);
}

void TReplayRecorder::Idle(uint32_t gameNow, int32_t lag) {
  if (!started_) return;
  TReplayFrame frame;
  // Unsigned, so the difference holds when the clock wraps: from 4294967290 to 10 is 16
  // milliseconds. The commands are left as a new frame has them.
  frame.ElapsedMs = gameNow - lastTick_;
  Keep(std::move(frame), gameNow, lag);
}

void TReplayRecorder::Keep(TReplayFrame frame, uint32_t gameNow, int32_t lag) {
  // Moved on for both kinds of frame, so that an Idle after a Ticked counts from that tick and no
  // time is counted twice.
  lastTick_ = gameNow;
  frame.Lag = lag;
  frame.Mouse = mouse_;
  // Each move belongs to one frame; without the reset it would be repeated in every frame that
  // follows.
  mouse_.reset();
  frame.FormKeys = std::move(formKeys_);
  // A moved-from vector may still hold something, so it is emptied before new keys are gathered.
  formKeys_.clear();
  replay_.Frames.push_back(std::move(frame));
}

bool WriteReplayFile(const std::filesystem::path& path, const TReplay& replay) {
  // With no frames nothing is written, and a file already at path is left as it was.
  if (replay.Frames.empty()) return false;
  const std::string text = FormatReplay(replay);
  files::WriteReplacing(path,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return true;
}

// False means an exception was caught, such as one thrown while writing. A recorder that was not
// started or has no frames is reported on the error stream but still gives true.
bool SaveRecording(const TReplayRecorder& recorder, const std::filesystem::path& path) {
  try {
    if (!recorder.Started() || !WriteReplayFile(path, recorder.Replay()))
      std::cerr << "bangbang: no match was played; nothing recorded in " << path.string() << "\n";
  } catch (const std::exception& error) {
    std::cerr << DescribeError(error) << "\n";
    return false;
  }
  return true;
}

}  // namespace bb
