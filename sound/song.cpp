/*
 * Reads a song's source text into instruments, patterns and an order of pattern indices, and works
 * out its timing. ParseSong goes through the sections in passes: ReadSettings takes the top part,
 * then all instruments are read, then the patterns that refer to them, and last the order's names
 * are resolved against the patterns. The checks establish what playback depends on: valid indices,
 * and channels of equal length within a pattern.
 */
#include "sound/song.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace bb {
namespace {

constexpr size_t kMaxInstruments = 16;
constexpr size_t kMaxPatternRows = 256;
constexpr size_t kMaxOrder = 256;

// Gives -1 for a name that is not in the list. The position doubles as the index into the
// instruments or patterns, so names and items must be added in step.
int32_t FindIndex(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : int32_t(found - names.begin());
}

// Returns the event for one row of one channel. "x" plays the instrument at its own frequency,
// while a note name sets the frequency itself. The "|" tokens must be filtered out by the caller,
// as here they would be an error.
TNoteEvent ParseToken(const TSourceText& source, const TSourceRow& row, const std::string& token,
                      const TVoiceParams& instrument) {
  if (token == ".") return {};
  if (token == "-") return {TNoteEvent::TKind::Release, 0};
  if (token == "x") return {TNoteEvent::TKind::Note, instrument.FrequencyHz};
  TNoteEvent note{TNoteEvent::TKind::Note, 0};
  if (!ParseNoteName(token, note.FrequencyHz))
    source.Fail(row.Line,
                "'" + token + "' is not a row token (a note like C4 or F#3, x, '.', '-' or '|')");
  return note;
}

// Fills in the song's own values but hands the order back as names, because the patterns they
// refer to have not been read yet. orderLine is kept for errors that can only be found later.
void ReadSettings(const TSourceText& source, TSong& song, std::vector<std::string>& order,
                  int32_t& orderLine) {
  const TSourceSection& top = source.Sections.front();
  // The loop's place can be checked only once the order is complete, since "loop-from" may stand
  // before "order"; until then its line is remembered. With three places in the order, 0 to 2 are
  // accepted.
  bool loopGiven = false;
  int32_t loopLine = 0;
  for (const TSourceEntry& entry : top.Entries) {
    if (entry.Key == "tempo")
      song.Tempo = ParseSourceNumber(source, entry, 40, 300);
    else if (entry.Key == "rows-per-beat")
      song.RowsPerBeat = int32_t(ParseSourceNumber(source, entry, 1, 16));
    else if (entry.Key == "volume")
      song.Volume = ParseSourceNumber(source, entry, 0, 1);
    else if (entry.Key == "loop-from") {
      song.LoopFrom = int32_t(ParseSourceNumber(source, entry, 0, kMaxOrder - 1));
      loopGiven = true;
      loopLine = entry.Line;
    } else if (entry.Key == "order") {
      std::istringstream in(entry.Value);
      for (std::string word; in >> word;) order.push_back(word);
      orderLine = entry.Line;
    } else if (entry.Key != "title") {
      source.Fail(entry.Line, "unknown key '" + entry.Key +
                                  "' (title, tempo, rows-per-beat, volume, order, loop-from)");
    }
  }
  if (!top.Rows.empty()) source.Fail(top.Rows.front().Line, "row lines belong in a [pattern]");
  if (order.empty()) source.Fail(std::max(orderLine, 1), "a song needs an 'order' of patterns");
  if (order.size() > kMaxOrder) source.Fail(orderLine, "the order has at most 256 places");
  if (loopGiven && size_t(song.LoopFrom) >= order.size())
    source.Fail(loopLine, "'loop-from' must name a place in the order (0 .. " +
                              std::to_string(order.size() - 1) + ")");
}

}  // namespace

int64_t TSong::FramesPerRow() const {
  // At tempo 120 with 4 rows per beat there are 480 rows a minute, so a row lasts 0.125 s worth of
  // frames. The result is rounded to whole frames, and it is at least 1 because TMusicStream would
  // make no progress through a row of none.
  return std::max<int64_t>(1, std::llround(kSynthRate * 60.0 / (Tempo * RowsPerBeat)));
}

int64_t TSong::IntroFrames() const {
  // Rows are summed first and then multiplied by the rounded row length, the same length
  // TMusicStream counts with, so no rounding error builds up. With patterns of 16, 32 and 32 rows
  // in the order and LoopFrom 1, the intro is 16 rows and the loop 64.
  int64_t rows = 0;
  for (int32_t i = 0; i < LoopFrom; ++i) rows += Patterns[size_t(Order[size_t(i)])].Rows;
  return rows * FramesPerRow();
}

int64_t TSong::LoopFrames() const {
  int64_t rows = 0;
  for (size_t i = size_t(LoopFrom); i < Order.size(); ++i) rows += Patterns[size_t(Order[i])].Rows;
  return rows * FramesPerRow();
}

TSong ParseSong(std::string_view text, std::string_view sourceName) {
  const TSourceText source = ReadSourceText(text, sourceName);
  TSong song;
  std::vector<std::string> order;
  int32_t orderLine = 0;
  ReadSettings(source, song, order, orderLine);

  // Instruments first, so patterns may come before or after them.
  for (size_t i = 1; i < source.Sections.size(); ++i) {
    const TSourceSection& section = source.Sections[i];
    if (section.Kind != "instrument") continue;
    if (section.Name.empty()) source.Fail(section.Line, "an [instrument] needs a name");
    if (FindIndex(song.InstrumentNames, section.Name) >= 0)
      source.Fail(section.Line, "instrument '" + section.Name + "' defined twice");
    // Checked before adding, so the sixteenth instrument is accepted and the seventeenth refused.
    if (song.Instruments.size() == kMaxInstruments)
      source.Fail(section.Line, "a song has at most 16 instruments");
    if (!section.Rows.empty())
      source.Fail(section.Rows.front().Line, "row lines belong in a [pattern]");
    song.InstrumentNames.push_back(section.Name);
    ApplyVoiceEntries(source, section, true, song.Instruments.emplace_back());
  }

  std::vector<std::string> patternNames;
  for (size_t i = 1; i < source.Sections.size(); ++i) {
    const TSourceSection& section = source.Sections[i];
    if (section.Kind == "instrument") continue;
    if (section.Kind != "pattern")
      source.Fail(section.Line, "unknown section [" + section.Kind + "] (instrument or pattern)");
    if (section.Name.empty()) source.Fail(section.Line, "a [pattern] needs a name");
    if (FindIndex(patternNames, section.Name) >= 0)
      source.Fail(section.Line, "pattern '" + section.Name + "' defined twice");
    if (!section.Entries.empty())
      source.Fail(section.Entries.front().Line, "a pattern holds row lines only");
    // Past this check the pattern has at least one row line and so at least one channel, which the
    // calls to Channels.front() below need.
    if (section.Rows.empty())
      source.Fail(section.Line, "pattern '" + section.Name + "' has no rows");
    TPattern pattern{section.Name, 0, {}};
    for (const TSourceRow& row : section.Rows) {
      const int32_t instrument = FindIndex(song.InstrumentNames, row.Label);
      // The index is used right after this, so the code relies on Fail not returning.
      if (instrument < 0) source.Fail(row.Line, "no instrument named '" + row.Label + "'");
      // A channel's rows may go on over several lines.
      auto channel =
          std::find_if(pattern.Channels.begin(), pattern.Channels.end(),
                       [&](const TPatternChannel& c) { return c.Instrument == instrument; });
      // Channels are created in the order their labels first appear. A later line with the same
      // label finds its channel again and adds to its rows.
      if (channel == pattern.Channels.end())
        channel = pattern.Channels.insert(channel, {instrument, {}});
      // The "|" only divides a line for the reader and takes up no row: "C4 . | - ." adds four
      // rows.
      for (const std::string& token : row.Tokens)
        if (token != "|")
          channel->Rows.push_back(
              ParseToken(source, row, token, song.Instruments[size_t(instrument)]));
      if (channel->Rows.size() > kMaxPatternRows)
        source.Fail(row.Line, "a pattern has at most 256 rows");
    }
    // The first channel sets the pattern's length and the others must match it, because PlayRow
    // looks up the same row in every channel of the pattern.
    pattern.Rows = int32_t(pattern.Channels.front().Rows.size());
    for (const TPatternChannel& channel : pattern.Channels)
      if (channel.Rows.size() != size_t(pattern.Rows))
        source.Fail(section.Line,
                    "pattern '" + section.Name + "': '" +
                        song.InstrumentNames[size_t(channel.Instrument)] + "' has " +
                        std::to_string(channel.Rows.size()) + " rows, '" +
                        song.InstrumentNames[size_t(pattern.Channels.front().Instrument)] +
                        "' has " + std::to_string(pattern.Rows));
    // Reached when the row lines hold no tokens but "|", which passes the check for missing row
    // lines above.
    if (pattern.Rows == 0) source.Fail(section.Line, "pattern '" + section.Name + "' has no rows");
    patternNames.push_back(section.Name);
    song.Patterns.push_back(std::move(pattern));
  }

  // Turns names into indices once all patterns are known, so playback needs no lookup by name. A
  // pattern may be named several times; each place in the order then holds the same index.
  for (const std::string& name : order) {
    const int32_t index = FindIndex(patternNames, name);
    if (index < 0) source.Fail(orderLine, "the order names '" + name + "', which is no pattern");
    song.Order.push_back(index);
  }
  return song;
}

}  // namespace bb
