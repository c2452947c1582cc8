#pragma once
// A run of matches played headless through the session, frame by frame on a virtual clock: the
// match starts as the title screen starts it (names, level, the clock at a fixed tick count),
// then every frame runs one frame of play or of the result screen, driven either by an input
// script or by a replay. Return on the result screen and Escape end the run, Space on the result
// screen plays the level again. No window is made; the frames are drawn on a headless display
// only when pictures are asked for. The simulator command, the replay player, the headless
// network peer and the tests use it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/match_session.h"
#include "app/match_state.h"
#include "app/replay.h"
#include "app/round_state.h"
#include "app/screen_host.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/headless_backend.h"
#include "platform/input.h"
#include "platform/text_canvas.h"
#include "platform/timer.h"
#include "resources/picture_collection.h"
#include "settings/settings.h"

namespace bb {

// A run that cannot go as asked: the level is not listed, a player has no name, the match does
// not start, and the like.
BB_DECLARE_ERROR(ESimError, Exception)

struct TSimOptions {
  // The folder holding Data/ and Map/.
  std::filesystem::path DataDir;
  // The player's own level folder, listed after DataDir/Map as the game does; empty: none.
  std::filesystem::path UserMapDir = {};
  // The tick count when the match starts (the clock starts here).
  uint32_t ClockStart = 1000000;
  // The random generator's seed, taken as it is (0 too).
  uint64_t Seed = 1;
  // Milliseconds a frame takes when a script drives the run.
  uint32_t FrameMs = 16;
  // Results of the first "uniform integer below n" rolls, in call order; the seeded generator
  // takes over once they are used up. One outside 0 .. n-1 makes its roll throw ERangeError.
  std::vector<int32_t> Rolls = {};
  // The settings in force: the people's key bindings.
  TSettings Settings = {};
  // Every tick rolled back this many ticks and played again, comparing checksums (0: off).
  int32_t SyncTestDepth = 0;
  // Every frame is drawn on the headless display as the window draws it (Picture); off, no
  // frame is drawn at all.
  bool Pictures = false;
};

struct TSimSetup {
  TSimOptions Game;
  std::string Level;
  // The players' names: seats one and two, then the seats past them (one each).
  std::string Name1;
  std::string Name2;
  std::vector<std::string> MoreNames;
  // Keep a replay of the run (Recording).
  bool Record = false;
  // The kind of each seat, two to four ("" a person whom the script drives through that seat's
  // keys, "computer:normal", "idle", ...); none: two people.
  std::vector<std::string> Players;
  // Where the seats past the second start, one each.
  std::vector<TPoint> MoreStarts;
  // The match's rules; none: the defaults, and the state lines without the rounds.
  std::optional<TMatchRules> Rules;
};

class TSimulation {
 public:
  // Starts the match; the script's events then drive the frames, each FrameMs long. Throws
  // ESimError when the level is not listed, a name is missing, the seats and their starts do not
  // agree or the match does not start, and what loading the game's data throws.
  TSimulation(TSimSetup setup, std::vector<TKeyEvent> script);
  // Starts the replay's match the same way; each frame then takes the replay's commands (or, in
  // the first version, its keys and controllers), mouse, time and lag.
  TSimulation(const std::filesystem::path& dataDir, TReplay replay,
              const std::filesystem::path& userMapDir = {}, bool pictures = false);
  ~TSimulation();
  TSimulation(const TSimulation&) = delete;
  TSimulation& operator=(const TSimulation&) = delete;

  // Plays the next frame. False when none ran: the run ended (a scripted Return on the result
  // screen, or Escape) or the replay has no more frames. Errors of the frame escape.
  bool PlayFrame();
  // The frame last run (0 the first); -1 before the first.
  int32_t Frame() const { return frame_; }
  // The screen the run is on: kStatePlaying or kStateResult.
  uint8_t GameState() const { return screen_; }
  bool Ended() const { return ended_; }
  TMatchState State();
  // The game's own time of the frame last run.
  uint32_t GameNow() const { return session_->GameTime(now_); }

  TMatchSession& Session() { return *session_; }
  TMatch* Match() { return session_->Match(); }
  // The keyboard and controllers the people's seats read (a script or replay sets them).
  THeadlessBackend& Backend() { return *backend_; }
  TInput& Input() { return *input_; }
  const TBindings& Bindings() const { return settings_.Bindings; }
  // The last frame drawn (with Pictures on; blank otherwise).
  const TSurface& Picture() { return display_->Surface(); }

  // Everything played so far as a replay; throws ESimError unless the run was set up with Record.
  TReplay Recording() const;

 private:
  TSimulation(const TSimOptions& options, std::optional<TReplay> replay);
  void StartMatch(const TSimSetup& setup);
  void MakeExitButton();
  void ApplyScript(int32_t frame);
  void ApplyReplayFrame(const TReplayFrame& frame);
  // What the window does with the keys it answers itself, and with a move of the mouse.
  void FormKey(uint16_t key);
  void MouseMoved(TPoint where);
  void Rematch();
  // One frame of the screen shown, at the clock's time, with the frame's lag.
  void RunFrame(int32_t lag);
  void DrawPlayFrame(bool ticked);
  void DrawResultFrame();

  TSimOptions options_;
  std::unique_ptr<THeadlessBackend> backend_;
  std::unique_ptr<TFontRenderer> fonts_;
  std::unique_ptr<TDisplay> display_;
  std::unique_ptr<TInput> input_;
  TPictureCollection images_;
  TSettings settings_;
  std::string keyHelp_;
  TFrameTimer timer_;
  TRandom random_;
  std::unique_ptr<TMatchSession> session_;
  std::vector<std::string> names_;
  // The rules the run was given (the state lines then show the rounds); none: the settings'.
  std::optional<TMatchRules> rules_;
  // The play screen's cursor and exit button: sprites of the match's tree, as in the window.
  TCursorSprite* cursor_ = nullptr;
  TButtonSprite* exitButton_ = nullptr;
  uint8_t screen_ = 0;
  bool ended_ = false;
  uint32_t now_ = 0;
  std::vector<TKeyEvent> script_;
  size_t scriptNext_ = 0;
  std::optional<TReplay> replay_;
  int32_t frame_ = -1;
};

}  // namespace bb
