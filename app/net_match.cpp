#include "app/net_match.h"

#include <algorithm>

#include "settings/player_input.h"

namespace bb {

uint8_t ReadNetCommand(const TInput& input, const TBindings& bindings) {
  const auto commands = ReadCommands(input, bindings);
  return uint8_t(commands[0].Bits() | commands[1].Bits());
}

void TNetMatch::Start(TMatch& match, const TNetMatchOptions& options, uint32_t nowMs) {
  game_ = std::make_unique<TMatchRollback>(match);
  net::TRollbackOptions rollback;
  rollback.InputDelay = options.InputDelay;
  rollback.EndTick = options.MaxTicks;
  peer_.Start(*game_, rollback, nowMs);
}

int64_t TNetMatch::ConfirmedTicks() const {
  return Started() ? peer_.Session().Rollback().ConfirmedTicks() : 0;
}

bool TNetMatch::Step(uint32_t nowMs, uint8_t command, TSurface* canvas) {
  game_->NextTick(kNetTickMs, kNetTickLag);
  const int64_t before = peer_.Session().Rollback().Tick();
  const bool stepped = peer_.Step(nowMs, [command](int64_t) { return command; });
  // Only a frame that ran a new tick has a new picture: the others leave the last one.
  if (canvas && peer_.Session().Rollback().Tick() > before) game_->Match().Draw(*canvas);
  if (!stepped) return false;
  // Right after a frame no correction is pending: the confirmed ticks' states are final, and
  // both sides see the result at the same one.
  for (const int64_t confirmed = ConfirmedTicks(); !over_ && checked_ < confirmed; ++checked_) {
    if (game_->OverAfter(checked_)) {
      over_ = true;
      peer_.Session().EndAt(checked_ + 1);
    }
  }
  return true;
}

TReplay TNetMatch::Recording(const std::string& level, const std::string& name1,
                             const std::string& name2) const {
  TReplay replay;
  replay.Level = level;
  replay.Name1 = name1;
  replay.Name2 = name2;
  replay.Seed = Agreement().Seed;
  replay.ClockStart = Agreement().StartTick;
  replay.LagMs = kNetTickMs;
  if (!Started()) return replay;
  const net::TRollbackSession& session = peer_.Session().Rollback();
  const std::vector<uint8_t>& mine = session.LocalCommands();
  const std::vector<uint8_t>& theirs = session.RemoteCommands();
  const std::vector<uint8_t>& one = Hosting() ? mine : theirs;
  const std::vector<uint8_t>& two = Hosting() ? theirs : mine;
  const int64_t ticks = session.ConfirmedTicks();
  replay.Frames.reserve(size_t(ticks));
  for (int64_t t = 0; t < ticks; ++t) {
    TReplayFrame frame;
    frame.ElapsedMs = kNetTickMs;
    frame.Lag = kNetTickLag;
    frame.Commands = {TPlayerCommand::FromBits(one[size_t(t)]),
                      TPlayerCommand::FromBits(two[size_t(t)])};
    replay.Frames.push_back(std::move(frame));
  }
  return replay;
}

}  // namespace bb
