#pragma once
// Music: a small tracker-like text of our own. A song is instruments, patterns of note rows and
// the order the patterns play in; it loops from a chosen place in the order for ever.
//
//   ; Title theme
//   tempo = 132            ; beats per minute (40 .. 300)
//   rows-per-beat = 4      ; rows in a beat (1 .. 16, default 4)
//   volume = 0.6           ; the whole song's level (0 .. 1, default 0.5)
//   order = intro a b a    ; the patterns in the order they play
//   loop-from = 1          ; the place in the order the song returns to (default 0: the start)
//
//   [instrument lead]      ; a synthesizer voice named lead (keys: see voice_params.h); its
//   wave = square          ; frequency or note is the pitch of the 'x' hit
//   duty = 0.25
//
//   [pattern a]            ; rows of one channel per instrument, all of one length
//   lead: C5 . E5 . | G5 . - .
//   kick: x  . .  . | x  . . .
//   lead: A5 . . . | - . . .    ; a label again: the channel's rows go on
//
// Every channel of a pattern has as many rows as the others. Row tokens: a note (C4, F#3, Bb5)
// starts it; 'x' strikes the instrument at its own pitch;
// '.' lets what sounds go on; '-' releases the note. '|' only helps the eye (no row). A channel
// that a pattern leaves out goes on sounding as it was. A new note on a channel takes over
// from the one before, which fades within a few milliseconds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/voice_params.h"

namespace bb {

struct TNoteEvent {
  enum class TKind : uint8_t { Hold, Release, Note };
  TKind Kind = TKind::Hold;
  double FrequencyHz = 0;
};

struct TPatternChannel {
  int32_t Instrument = 0;
  std::vector<TNoteEvent> Rows;
};

struct TPattern {
  std::string Name;
  int32_t Rows = 0;
  std::vector<TPatternChannel> Channels;
};

struct TSong {
  double Tempo = 120;
  int32_t RowsPerBeat = 4;
  double Volume = 0.5;
  std::vector<std::string> InstrumentNames;
  std::vector<TVoiceParams> Instruments;
  std::vector<TPattern> Patterns;
  std::vector<int32_t> Order;  // indexes into Patterns
  int32_t LoopFrom = 0;

  // Samples per row at kSynthRate, whole so that every loop is exactly as long as the last.
  int64_t FramesPerRow() const;
  // Samples from the start to the loop's start, and of one pass of the loop.
  int64_t IntroFrames() const;
  int64_t LoopFrames() const;
};

// Reads a song; sourceName labels errors. ESoundSourceError on any fault.
TSong ParseSong(std::string_view text, std::string_view sourceName);

}  // namespace bb
