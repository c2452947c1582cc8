#pragma once
// Keeping a match to play it again: the input script of the simulator ("<frame> down|up <key>"
// lines), the replay file (the match's start and every frame's time, lag and the two players'
// commands), and the recorder that writes one down while a session plays. Replays are plain
// text so that a person can read and trim them. Replays of the first version kept each frame's
// keys instead of commands; they still play, through the default key sets they were made with.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_hub.h"
#include "game/player_command.h"
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/geometry.h"
#include "platform/key_names.h"

namespace bb {

// A bad line in an input script: "<source>:<line>: <what is wrong>".
BB_DECLARE_ERROR(EScriptError, Exception)
// A replay file that cannot be played: "<source>:<line>: <what is wrong>" or a missing field.
BB_DECLARE_ERROR(EReplayError, Exception)

// One line of an input script.
struct TKeyEvent {
  int32_t Frame = 0;  // frame of play, 0 the first
  bool Down = false;
  uint16_t Key = 0;
  bool operator==(const TKeyEvent&) const = default;
};

// "3,0,12": the scripted results of the first rolls, blanks around each allowed; an empty text
// gives none. Nothing when an item is not a whole number (then *bad, if given, is that item).
std::optional<std::vector<int32_t>> ParseRolls(std::string_view text,
                                               std::string_view* bad = nullptr);

// The events of a script, in frame order (equal frames in the order written). Blank lines and
// '#' comments are skipped. Throws EScriptError naming source and line for a bad line.
std::vector<TKeyEvent> ParseInputScript(std::string_view text, const std::string& source);

// An input script or a replay holds a few bytes a frame: an hour of play is a few megabytes.
// A file past these caps is refused before it is parsed.
inline constexpr size_t kMaxScriptFileBytes = size_t(16) << 20;
inline constexpr size_t kMaxReplayFileBytes = size_t(16) << 20;

// The replay format written for a match of two seats; the first one still reads.
constexpr int kReplayVersion = 2;
// The format written for three or four seats: the header says the seats and their extra starts,
// and every frame has one command column per seat.
constexpr int kReplaySeatsVersion = 3;
// The format written for a match played by other rules than the game's own: version 3 with the
// rules' text form ("rules rounds=2,time=90").
constexpr int kReplayRulesVersion = 4;

// One frame of play as it ran.
struct TReplayFrame {
  // Milliseconds since the previous frame (the first: since the match started).
  uint32_t ElapsedMs = 16;
  // The lag count the frame was handed.
  int32_t Lag = 1;
  // The seats' commands (versions 2 and 3; seats past the replay's count stay idle).
  std::array<TPlayerCommand, size_t(kMaxSeats)> Commands{};
  // Keys the form itself answered before the frame: Return and Escape (version 2).
  std::vector<uint16_t> FormKeys;
  // Codes of the keys down in the frame's snapshot, ascending (version 1).
  std::vector<uint16_t> Keys;
  // The controllers of the snapshot, in order (version 1).
  std::vector<TControllerState> Controllers;
  // Where the mouse was last moved to before the frame, when it moved.
  std::optional<TPoint> Mouse;
  bool operator==(const TReplayFrame&) const = default;
};

struct TReplay {
  // 1: frames keep keys and controllers; 2: frames keep two seats' commands; 3: frames keep
  // every seat's command.
  int Version = kReplayVersion;
  // The seats of the match (2 up to version 2; 2 to 4 in version 3).
  int32_t Seats = kMinSeats;
  // Where seats 3 and 4 start, one per seat past the second (version 3).
  std::vector<TPoint> MoreStarts;
  // The rules in their text form (version 4); empty: the game's own.
  std::string Rules;
  std::string Level;
  std::string Name1;
  std::string Name2;
  // The names of the seats past the second, one each (version 3: name3, name4).
  std::vector<std::string> MoreNames;
  // The random generator's seed.
  uint64_t Seed = 0;
  // The tick count when the match started (the start-area release).
  uint32_t ClockStart = 0;
  // The frame time the run was made with (each frame keeps its own time as well).
  uint32_t LagMs = 16;
  // Scripted results of the first rolls.
  std::vector<int32_t> Rolls;
  std::vector<TReplayFrame> Frames;
  bool operator==(const TReplay&) const = default;
};

// The replay as the text that ParseReplay reads back.
std::string FormatReplay(const TReplay& replay);
// Throws EReplayError naming source and line for anything that is not a replay as written.
TReplay ParseReplay(std::string_view text, const std::string& source);

// Writes down a match as it is played: from its start on, each frame that runs (play and result
// screen) with its lag, time, the commands the match was handed, the mouse's last move and the
// Return and Escape presses the form answered. The session keeps it and hands it every tick; the
// form tells it the start and what the player did outside the match.
class TReplayRecorder {
 public:
  // The match starts from start's level, names, seed, clock, frame time, seats and extra starts,
  // at the game's time gameNow. Only the first start counts: a recorder keeps one run. Two seats
  // are written as version 2, three or four as version 3.
  void Start(const TReplay& start, uint32_t gameNow);
  // A match has started (only then is there anything to keep).
  bool Started() const { return started_; }
  // The mouse moved during play (the cursor and the exit button).
  void MouseMoved(TPoint where);
  // A key the form answers: Return or Escape (ending the program), Space (the rematch).
  void FormKey(uint16_t key);
  // A frame in which the match ran a tick: its clock moved elapsedMs, the seats were handed
  // commands (a replay keeps one per seat).
  void Ticked(uint32_t elapsedMs, uint32_t gameNow, int32_t lag,
              const std::vector<TPlayerCommand>& commands);
  // A frame of the result screen: no tick, the game's time goes on.
  void Idle(uint32_t gameNow, int32_t lag);
  // The match so far. Rolls stay empty: the form's generator does not tell what was scripted.
  const TReplay& Replay() const { return replay_; }

 private:
  void Keep(TReplayFrame frame, uint32_t gameNow, int32_t lag);

  TReplay replay_;
  bool started_ = false;
  uint32_t lastTick_ = 0;
  std::optional<TPoint> mouse_;
  std::vector<uint16_t> formKeys_;
};

// Writes the replay to path in one step (a failed write leaves the file as it was). A replay
// without a frame is not written at all: no match was played, and an empty replay never
// replaces one kept before. Returns whether it wrote; throws EFCreateError when it cannot.
bool WriteReplayFile(const std::filesystem::path& path, const TReplay& replay);

// Writes the recorder's match to path as a replay file (nothing, with a note on stderr, when no
// match was played). Returns false, with the error on stderr, when the file cannot be written.
bool SaveRecording(const TReplayRecorder& recorder, const std::filesystem::path& path);

}  // namespace bb
