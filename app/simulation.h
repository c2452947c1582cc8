#pragma once
// A whole match of the real game run headless: from the title screen (names typed, level
// chosen, mouse released in the start area at a fixed tick count) through play, one frame at a
// time, driven either by an input script or by a replay. The simulator command and the replay
// tests use it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/match_state.h"
#include "app/replay.h"
#include "platform/errors.h"

namespace bb {

// A run that cannot go as asked: the level is not listed, the match does not start (the
// form's own message), and the like.
BB_DECLARE_ERROR(ESimError, Exception)

struct TSimSetup {
  // Data folder, tick count at the start, seed, rolls and the frame time (FrameMs).
  THeadlessOptions Game;
  std::string Level;
  std::string Name1;
  std::string Name2;
  // Keep a replay of the run (Recording).
  bool Record = false;
  // A computer kind per player ("computer:normal"), empty for a person whom the script drives.
  std::array<std::string, 2> Players;
};

class TSimulation {
 public:
  // Starts the match; the script's events then drive the frames, each FrameMs long. Throws
  // ESimError when the level is not listed or the match does not start, and what start-up
  // throws (a missing archive, say).
  TSimulation(TSimSetup setup, std::vector<TKeyEvent> script);
  // Starts the replay's match the same way; each frame then takes the replay's keys,
  // controllers, mouse, time and lag. The backend keeps no presented frames.
  TSimulation(const std::filesystem::path& dataDir, TReplay replay,
              const std::filesystem::path& userMapDir = {});
  ~TSimulation();
  TSimulation(const TSimulation&) = delete;
  TSimulation& operator=(const TSimulation&) = delete;

  // Plays the next frame of play. False when none ran: the program ended (a scripted Return
  // or Escape closed it) or the replay has no more frames. Errors of the frame escape.
  bool PlayFrame();
  // The frame of play last run (0 the first); -1 before the first.
  int32_t Frame() const { return frame_; }
  TMatchState State() {
    TFormMain& form = game_->Form();
    return CaptureMatchState(form.Match(), form.FGameState, form.GameNow(), frame_,
                             form.Session().FrameCues(), form.Session().Tally());
  }
  bool Ended() const { return game_->Ended(); }

  THeadlessGame& Game() { return *game_; }
  TFormMain& Form() { return game_->Form(); }

  // Everything played so far as a replay; throws ESimError unless the run was set up with Record.
  TReplay Recording() const;

 private:
  void StartMatch(const std::string& name1, const std::string& name2, const std::string& level);
  void ApplyScript(int32_t frame);
  void ApplyReplayFrame(const TReplayFrame& frame);

  std::unique_ptr<THeadlessGame> game_;
  std::vector<TKeyEvent> script_;
  size_t scriptNext_ = 0;
  std::optional<TReplay> replay_;
  uint32_t frameMs_ = 16;
  std::vector<int32_t> rolls_;
  int32_t frame_ = -1;
};

}  // namespace bb
