#include "app/duel.h"

#include <algorithm>
#include <memory>

#include "app/match_rounds.h"
#include "app/match_session.h"
#include "app/player_input.h"
#include "bot/command_source.h"
#include "bot/computer_player.h"
#include "game/player.h"
#include "game/round_clock.h"
#include "platform/cpu_clock.h"
#include "platform/headless_backend.h"
#include "platform/input.h"
#include "resources/map_file.h"
#include "settings/bindings.h"

namespace bb {

namespace {

// A match whose slowest decision took longer than this is played again (the same seed plays
// the same match) and each decision keeps its least time: a virtual machine's processor can
// be taken away mid-decision without the thread's clock stopping, which adds milliseconds to
// one tick now and then whatever the tick did, but never the same tick twice.
constexpr double kRetimeMicros = 1000;
constexpr int32_t kMaxRetimes = 2;
constexpr uint32_t kTickMs = 16;

// Each computer decision of a match, in order.
struct TDecisions {
  std::vector<double> Micros;  // processor time
  std::vector<int64_t> Work;   // counted search work
  std::vector<int32_t> Frame;  // the frame it was made in
};

// A seat of a player kind, its computer's decisions timed.
class TTimedInput : public IPlayerInput {
 public:
  TTimedInput(std::unique_ptr<bot::TCommandSource> player, TDecisions& log)
      : player_(std::move(player)),
        computer_(dynamic_cast<const bot::TComputerPlayer*>(player_.get())),
        log_(log) {}
  TPlayerCommand Command(const TInput&, TMatch& match) override {
    if (!computer_) return player_->Decide(match);
    const int64_t work = computer_->Work();
    const uint64_t start = ThreadCpuNanos();
    const TPlayerCommand command = player_->Decide(match);
    log_.Micros.push_back(double(ThreadCpuNanos() - start) / 1000.0);
    log_.Work.push_back(computer_->Work() - work);
    log_.Frame.push_back(int32_t(match.Ticks()));
    return command;
  }

 private:
  std::unique_ptr<bot::TCommandSource> player_;
  const bot::TComputerPlayer* computer_;
  TDecisions& log_;
};

struct TMatchRun {
  TDuelMatch Result;
  TDecisions Decisions;
  uint64_t CommandHash = 1469598103934665603ull;
};

TMatchRun PlayMatch(TPictureCollection& images, const TBindings& bindings, const TDuelSetup& setup,
                    int32_t m) {
  const int32_t n = int32_t(setup.Players.size());
  const uint64_t seed = setup.Seed + uint64_t(m);
  // kindOf[seat]: the kind index playing that seat.
  std::vector<int32_t> kindOf(static_cast<size_t>(n), 0);
  for (int32_t seat = 0; seat < n; ++seat) kindOf[size_t(seat)] = (seat + m) % n;
  TMatchRun run;
  TMatchPlan plan;
  plan.LevelFile = setup.LevelFile;
  plan.MoreStarts = setup.MoreStarts;
  plan.Rules = setup.Rules;
  plan.Players.clear();
  for (int32_t seat = 0; seat < n; ++seat)
    plan.Players.push_back(setup.Players[size_t(kindOf[size_t(seat)])]);
  TMatchSession session(images, bindings, 0);
  session.MakeInput = [&run](const std::string& kind, const TSeatContext& seat) {
    return std::make_unique<TTimedInput>(bot::MakeCommandSource(kind, seat.Seat, seat.Seed),
                                         run.Decisions);
  };
  TRandom random;
  random.Seed(seed);
  session.Begin(plan, 0, random, nullptr);
  THeadlessBackend backend;
  const TInput devices(backend);
  std::vector<int32_t> fell(size_t(n), -1);
  int32_t tick = 0;
  const int32_t maxTicks = setup.MaxTicks > 0 ? setup.MaxTicks : DuelMaxTicks(setup.Rules);
  for (; tick < maxTicks && !session.ResultIn(); ++tick) {
    const int32_t round = session.Rounds().Round();
    session.Frame(uint32_t(tick + 1) * kTickMs, 1, devices, nullptr);
    // A later round is a match of its own: the falls counted are the round's.
    if (session.Rounds().Round() != round) std::fill(fell.begin(), fell.end(), -1);
    const TMatch& match = *session.Match();
    for (const TPlayerCommand& command : session.LastCommands())
      run.CommandHash = (run.CommandHash ^ command.Bits()) * 1099511628211ull;
    for (int32_t seat = 0; seat < n; ++seat)
      if (fell[size_t(seat)] < 0 && match.Player(seat)->Defeated) fell[size_t(seat)] = tick;
  }
  const TMatch& match = *session.Match();
  TDuelMatch& result = run.Result;
  result.Finished = session.ResultIn();
  result.Seed = seed;
  result.Ticks = tick;
  result.Places.assign(size_t(n), 1);
  result.Stats.assign(size_t(n), TPlayerStats{});
  int32_t standing = 0, last = -1;
  for (int32_t seat = 0; seat < n; ++seat) {
    const int32_t kind = kindOf[size_t(seat)];
    result.Stats[size_t(kind)] = match.FStats.Of(seat);
    const int32_t at = fell[size_t(seat)];
    if (at < 0) ++standing, last = kind;
    // Outlasted by every player that fell later or still stands.
    int32_t place = 1;
    for (int32_t other = 0; other < n; ++other) {
      const int32_t o = fell[size_t(other)];
      if (at >= 0 && (o < 0 || o > at)) ++place;
    }
    result.Places[size_t(kind)] = place;
  }
  if (match.Over() && standing == 1) result.Winner = last;
  // A match of rounds is won by the seat with the round wins the rules ask for.
  if (setup.Rules.RoundsToWin > 1)
    result.Winner = session.Rounds().Winner() < 0 ? -1 : kindOf[size_t(session.Rounds().Winner())];
  return run;
}

double Slowest(const TDecisions& d) {
  return d.Micros.empty() ? 0 : *std::max_element(d.Micros.begin(), d.Micros.end());
}

void AddStats(TPlayerStats& sum, const TPlayerStats& s) {
  sum.BombsLaid += s.BombsLaid;
  sum.BoxesBroken += s.BoxesBroken;
  sum.PowerUpsTaken += s.PowerUpsTaken;
  sum.HitsDealt += s.HitsDealt;
  sum.HitsTaken += s.HitsTaken;
  sum.LostToOwnFire += s.LostToOwnFire;
  sum.LostToRivalFire += s.LostToRivalFire;
  sum.LostOnBomb += s.LostOnBomb;
  sum.LostHeldOnBomb += s.LostHeldOnBomb;
}

}  // namespace

int32_t DuelMaxTicks(const TMatchRules& rules) {
  const auto ticks = [](int64_t ms) { return (ms + kTickMs - 1) / kTickMs; };
  int64_t roundTicks = kDuelMaxTicks;
  if (rules.TimeLimitS > 0) {
    // A cell closes on the first tick a whole step after the last one: a step is whole ticks.
    const int64_t closing =
        rules.SuddenDeath ? int64_t(kGridColumns) * kGridRows * ticks(kClosingStepMs) : 0;
    // A second more, so that no round is cut off by a tick.
    roundTicks = ticks(rules.TimeLimitMs()) + closing + ticks(kDefeatDelayMs) + ticks(1000);
  }
  const int64_t rounds = rules.RoundsToWin > 1 ? int64_t(kMaxRoundsPerWin) * rules.RoundsToWin : 1;
  return int32_t(roundTicks * rounds);
}

TDuelResult RunDuel(TPictureCollection& images, const TDuelSetup& setup) {
  const size_t n = setup.Players.size();
  if (n < size_t(kMinSeats) || n > size_t(kMaxSeats))
    throw EMatchError("A duel has " + std::to_string(kMinSeats) + " to " +
                      std::to_string(kMaxSeats) + " players, not " + std::to_string(n));
  // Bad players fail before any match is played.
  for (size_t i = 0; i < n; ++i) bot::MakeCommandSource(setup.Players[i], int32_t(i), 0);
  const TBindings bindings = DefaultBindings();
  TDuelResult result;
  result.Matches = setup.Matches;
  result.Wins.assign(n, 0);
  result.Stats.assign(n, TPlayerStats{});
  int64_t ticks = 0, decisions = 0;
  double decisionMicros = 0;
  for (int32_t m = 0; m < setup.Matches; ++m) {
    TMatchRun run = PlayMatch(images, bindings, setup, m);
    for (int32_t again = 0;
         setup.Retime && again < kMaxRetimes && Slowest(run.Decisions) > kRetimeMicros; ++again) {
      const TMatchRun replay = PlayMatch(images, bindings, setup, m);
      // Only a match that played out the same is the same work.
      if (replay.CommandHash != run.CommandHash ||
          replay.Decisions.Micros.size() != run.Decisions.Micros.size())
        break;
      for (size_t i = 0; i < run.Decisions.Micros.size(); ++i)
        run.Decisions.Micros[i] = std::min(run.Decisions.Micros[i], replay.Decisions.Micros[i]);
    }
    const TDuelMatch& played = run.Result;
    ticks += played.Ticks;
    result.MaxMatchTicks = std::max(result.MaxMatchTicks, played.Ticks);
    if (!played.Finished) ++result.Unfinished;
    for (size_t k = 0; k < n; ++k) AddStats(result.Stats[k], played.Stats[k]);
    if (played.Winner >= 0) {
      ++result.Wins[size_t(played.Winner)];
    } else {
      ++result.Draws;
    }
    const TDecisions& d = run.Decisions;
    for (size_t i = 0; i < d.Micros.size(); ++i) {
      decisionMicros += d.Micros[i];
      ++decisions;
      result.DecisionMaxWork = std::max(result.DecisionMaxWork, d.Work[i]);
      if (d.Micros[i] > result.DecisionMaxMicros) {
        result.DecisionMaxMicros = d.Micros[i];
        result.Slowest = {played.Seed, d.Frame[i], d.Work[i]};
      }
    }
    result.Played.push_back(played);
  }
  if (setup.Matches > 0) result.MeanTicks = double(ticks) / setup.Matches;
  if (decisions > 0) result.DecisionMeanMicros = decisionMicros / double(decisions);
  return result;
}

std::vector<TPoint> DuelMoreStarts(const std::filesystem::path& levelFile, int32_t seats) {
  TMapGrid grid{};
  TStartPositions starts{};
  std::vector<TPoint> more;
  LoadMapFile(levelFile, grid, starts, nullptr, &more);
  if (int32_t(more.size()) >= seats - kMinSeats) {
    more.resize(size_t(std::max(seats - kMinSeats, 0)));
    return more;
  }
  return MirroredStarts(grid, starts, seats);
}

std::vector<TPoint> MirroredStarts(const TMapGrid& grid, const TStartPositions& starts,
                                   int32_t seats) {
  std::vector<TPoint> more;
  for (int32_t seat = kMinSeats; seat < seats; ++seat) {
    const TPoint from = starts[size_t(seat - kMinSeats) % starts.size()];
    const int32_t col = std::clamp(kGridColumns - 1 - from.X / kCellPx, 0, kGridColumns - 1);
    const int32_t row = std::clamp(from.Y / kCellPx, 0, kGridRows - 1);
    // The nearest cell without an obstacle, rings of growing distance, column first.
    TPoint best{col, row};
    for (int32_t d = 0, found = 0; d < kGridColumns + kGridRows && !found; ++d)
      for (int32_t c = 0; c < kGridColumns && !found; ++c)
        for (int32_t r = 0; r < kGridRows && !found; ++r)
          if (std::abs(c - col) + std::abs(r - row) == d &&
              grid[size_t(c)][size_t(r)].Obstacle == 0)
            best = {c, r}, found = 1;
    more.push_back({best.X * kCellPx, best.Y * kCellPx});
  }
  return more;
}

}  // namespace bb
