/*
 * Drives a networked match from the agreement to its replay. Start builds the rollback game, gives
 * the computer its seats and hands the game to the peer; each Step then sets the tick's time and
 * lag, lets the peer run a frame, draws a new tick and looks for the result among the confirmed
 * ticks. Step and TakeCues use game_ without a check, so Start must come first. Recording also
 * works before Start, and then has no frames.
 */
#include "app/net_match.h"

#include <algorithm>

#include "bot/command_source.h"
#include "game/match_rules.h"
#include "settings/player_input.h"

namespace bb {

uint8_t ReadNetCommand(const TInput& input, const TBindings& bindings) {
  const auto commands = ReadCommands(input, bindings);
  // A bit set in either key set counts: 0x01 from one and 0x04 from the other give 0x05.
  return uint8_t(commands[0].Bits() | commands[1].Bits());
}

std::string TNetMatch::SeatName(int seat) const {
  const net::TMatchAgreement& agreement = Agreement();
  const uint8_t owner = agreement.Owners[size_t(seat)];
  if (owner == net::kComputerOwner) return agreement.Kinds[size_t(seat)];
  if (owner == net::kHostOwner) return agreement.HostName;
  // Joiners are numbered from 1, so owner 2 reads JoinNames[1]. An owner past the end of the list
  // falls back on JoinName.
  if (owner <= agreement.JoinNames.size()) return agreement.JoinNames[owner - 1u];
  return agreement.JoinName;
}

void TNetMatch::Start(TMatch& match, const TNetMatchOptions& options, uint32_t nowMs) {
  // Built in a local first: when a computer's kind is refused with an exception, game_ is left as
  // it was and Started() does not turn true.
  auto game = std::make_unique<TMatchRollback>(match);
  const net::TMatchAgreement& agreement = Agreement();
  // The computer plays its seats here as on every other side: the same kind, seat and seed.
  for (size_t seat = 0; seat < agreement.Owners.size(); ++seat)
    if (agreement.Owners[seat] == net::kComputerOwner)
      game->ComputeSeat(
          int(seat), bot::MakeCommandSource(agreement.Kinds[seat], int32_t(seat), agreement.Seed));
  game_ = std::move(game);
  net::TRollbackOptions rollback;
  rollback.InputDelay = options.InputDelay;
  rollback.EndTick = options.MaxTicks;
  peer_.Start(*game_, rollback, nowMs);
}

int64_t TNetMatch::ConfirmedTicks() const {
  return Started() ? peer_.Session().Rollback().ConfirmedTicks() : 0;
}

TPlayerCommand TNetMatch::SeatCommand(int seat) const {
  return Started() ? TPlayerCommand::FromBits(game_->LastCommands()[size_t(seat)])
                   : TPlayerCommand{};
}

bool TNetMatch::Step(uint32_t nowMs, std::span<const uint8_t> commands, TSurface* canvas) {
  game_->NextTick(kNetTickMs, kNetTickLag);
  // A frame may run without adding a tick, so the tick count before it is kept to tell whether
  // there is something new to draw.
  const int64_t before = peer_.Session().Rollback().Tick();
  const bool stepped = peer_.StepSeats(nowMs, [commands](int64_t, std::span<uint8_t> out) {
    // A seat without a given command gets 0, no keys held; commands beyond this side's seats are
    // not read.
    for (size_t i = 0; i < out.size(); ++i) out[i] = i < commands.size() ? commands[i] : 0;
  });
  // Only a frame that ran a new tick has a new picture: the others leave the last one.
  if (canvas && peer_.Session().Rollback().Tick() > before) game_->Match().Draw(*canvas);
  if (!stepped) return false;
  // Right after a frame no correction is pending: the confirmed ticks' states are final, and
  // both sides see the result at the same one.
  for (const int64_t confirmed = ConfirmedTicks(); !over_ && checked_ < confirmed; ++checked_) {
    // checked_ carries over between calls, so each confirmed tick is looked at once, in order,
    // until the result is found.
    if (game_->OverAfter(checked_)) {
      over_ = true;
      // EndAt takes a count of ticks and checked_ is an index: a result after tick 99 ends the
      // match at 100 ticks.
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
  const int seats = Seats();
  if (seats > kMinSeats) {
    replay.Version = kReplaySeatsVersion;
    replay.Seats = seats;
    for (const auto& [x, y] : Agreement().MoreStarts) replay.MoreStarts.push_back({x, y});
    for (int seat = kMinSeats; seat < seats; ++seat) replay.MoreNames.push_back(SeatName(seat));
  }
  // Comes after the seats block so that its version wins when a match has both. Seats is set again
  // because a match with rules but no extra seats skipped that block.
  if (!Agreement().Rules.empty()) {
    replay.Version = kReplayRulesVersion;
    replay.Seats = seats;
    replay.Rules = FormatMatchRules(ParseMatchRules(Agreement().Rules));
  }
  if (!Started()) return replay;
  const net::TRollbackSession& session = peer_.Session().Rollback();
  // Ticks past the confirmed ones may have run on guessed commands, so they stay out of the
  // replay.
  const int64_t ticks = session.ConfirmedTicks();
  replay.Frames.reserve(size_t(ticks));
  for (int64_t t = 0; t < ticks; ++t) {
    TReplayFrame frame;
    frame.ElapsedMs = kNetTickMs;
    frame.Lag = kNetTickLag;
    for (int seat = 0; seat < seats; ++seat) {
      // A seat that left stands still from its last command on; the computer's are its own.
      const uint8_t bits = Agreement().Owners[size_t(seat)] == net::kComputerOwner
                               ? game_->ComputedCommand(seat, t)
                               : session.CommandAt(seat, t);
      frame.Commands[size_t(seat)] = TPlayerCommand::FromBits(bits);
    }
    replay.Frames.push_back(std::move(frame));
  }
  return replay;
}

}  // namespace bb
