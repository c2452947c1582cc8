#include "app/simulation.h"

#include "platform/files.h"
#include "platform/keys.h"

namespace bb {

TSimulation::TSimulation(TSimSetup setup, std::vector<TKeyEvent> script)
    : game_(std::make_unique<THeadlessGame>(setup.Game)),
      script_(std::move(script)),
      frameMs_(setup.Game.FrameMs),
      rolls_(setup.Game.Rolls) {
  if (setup.Record) game_->Form().Session().Record();
  if (!setup.Players[0].empty() || !setup.Players[1].empty())
    game_->Form().Session().SeatKinds =
        std::vector<std::string>(setup.Players.begin(), setup.Players.end());
  StartMatch(setup.Name1, setup.Name2, setup.Level);
}

TSimulation::TSimulation(const std::filesystem::path& dataDir, TReplay replay,
                         const std::filesystem::path& userMapDir) {
  THeadlessOptions options;
  options.DataDir = dataDir;
  options.UserMapDir = userMapDir;
  options.ClockStart = replay.ClockStart;
  options.Seed = replay.Seed;
  options.FrameMs = replay.LagMs;
  options.Rolls = replay.Rolls;
  options.KeepPresentedFrames = false;
  game_ = std::make_unique<THeadlessGame>(options);
  frameMs_ = replay.LagMs;
  rolls_ = replay.Rolls;
  replay_ = std::move(replay);
  // A replay of commands plays whatever keys are bound: the keyboard is not read.
  if (replay_->Version >= 2)
    game_->Form().Session().SeatKinds = std::vector<std::string>{kFedSeat, kFedSeat};
  StartMatch(replay_->Name1, replay_->Name2, replay_->Level);
}

TSimulation::~TSimulation() = default;

void TSimulation::StartMatch(const std::string& name1, const std::string& name2,
                             const std::string& level) {
  game_->Start();
  const auto& levels = game_->Form().ComboBox1.Items;
  std::string listed;
  for (const std::string& item : levels)
    if (files::EqualsIgnoreCase(item, level)) listed = item;
  if (listed.empty()) {
    std::string names;
    for (const std::string& item : levels) names += (names.empty() ? "" : ", ") + item;
    const TFormOptions& where = game_->Form().Options();
    std::string folders = (where.DataDir / "Map").string();
    if (!where.UserMapDir.empty()) folders += " or " + where.UserMapDir.string();
    throw ESimError("Level \"" + level + "\" is not in " + folders +
                    (names.empty() ? " (no levels there)" : " (levels: " + names + ")"));
  }
  game_->StartMatch(name1, name2, listed);
  if (game_->Form().FGameState != kStatePlaying) {
    const auto& messages = game_->Backend().Messages();
    throw ESimError(messages.empty() ? "The match did not start" : messages.back().Text);
  }
}

void TSimulation::ApplyScript(int32_t frame) {
  THeadlessBackend& backend = game_->Backend();
  for (; scriptNext_ < script_.size() && script_[scriptNext_].Frame <= frame; ++scriptNext_) {
    const TKeyEvent& event = script_[scriptNext_];
    // The keys the form itself answers come as key events, so a script can close the program,
    // leave the result screen or start the next match from it; every other key counts in the
    // frame's snapshot, and so does Space, which a player may have bound.
    if (event.Key == vk::Return || event.Key == vk::Escape || event.Key == vk::Space) {
      if (event.Down)
        backend.PushKeyDown(event.Key);
      else
        backend.PushKeyUp(event.Key);
    }
    if (event.Key != vk::Return && event.Key != vk::Escape) backend.SetKey(event.Key, event.Down);
  }
}

void TSimulation::ApplyReplayFrame(const TReplayFrame& frame) {
  THeadlessBackend& backend = game_->Backend();
  for (int code = 0; code < 256; ++code) backend.SetKey(uint16_t(code), false);
  for (const uint16_t key : frame.Keys) backend.SetKey(key, true);
  backend.SetControllers(frame.Controllers);
  // Every seat of the replay gets its column.
  const size_t seats =
      std::min(frame.Commands.size(), size_t(replay_ ? replay_->Seats : kMinSeats));
  game_->Form().Session().Feed().Commands.assign(frame.Commands.begin(),
                                                 frame.Commands.begin() + ptrdiff_t(seats));
  if (frame.Mouse) backend.PushMouseMove(frame.Mouse->X, frame.Mouse->Y);
  for (const uint16_t key : frame.FormKeys) {
    backend.PushKeyDown(key);
    backend.PushKeyUp(key);
  }
}

bool TSimulation::PlayFrame() {
  const int32_t next = frame_ + 1;
  bool played;
  if (replay_) {
    if (size_t(next) >= replay_->Frames.size()) return false;
    const TReplayFrame& frame = replay_->Frames[size_t(next)];
    ApplyReplayFrame(frame);
    played = game_->PlayFrame(frame.ElapsedMs, frame.Lag);
  } else {
    ApplyScript(next);
    played = game_->PlayFrame(frameMs_);
  }
  if (played) frame_ = next;
  return played;
}

TReplay TSimulation::Recording() const {
  const TReplayRecorder* recorder = game_->Form().Session().Recorder();
  if (!recorder) throw ESimError("This run keeps no replay");
  TReplay replay = recorder->Replay();
  replay.Rolls = rolls_;
  replay.LagMs = frameMs_;
  return replay;
}

}  // namespace bb
