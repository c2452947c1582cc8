#include "bot/duel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "bot/command_source.h"
#include "bot/computer_player.h"
#include "game/match.h"
#include "game/player.h"
#include "platform/cpu_clock.h"

namespace bb::bot {

namespace {

// A match whose slowest decision took longer than this is played again (the same seed plays
// the same match) and each decision keeps its least time: a virtual machine's processor can
// be taken away mid-decision without the thread's clock stopping, which adds milliseconds to
// one tick now and then whatever the tick did, but never the same tick twice.
constexpr double kRetimeMicros = 1000;
constexpr int32_t kMaxRetimes = 2;

// One played match: who won, what each kind lost to its own fire, and the computer's decisions.
struct TMatchRun {
  int32_t Ticks = 0;
  int32_t Winner = -1;  // the kind index, -1 for a draw
  std::array<int64_t, 2> SelfDamage{};
  std::vector<double> Micros;  // each computer decision's processor time, in order
  std::vector<int64_t> Work;   // and its counted search work
  std::vector<int32_t> Frame;  // and the frame it was made in
  uint64_t CommandHash = 1469598103934665603ull;
};

TMatchRun PlayMatch(TPictureCollection& images, const TDuelSetup& setup, int32_t m) {
  const uint64_t seed = setup.Seed + uint64_t(m);
  const bool swapped = m % 2 == 1;
  // side[i]: the kind index playing side i.
  const std::array<int32_t, 2> side = swapped ? std::array{1, 0} : std::array{0, 1};
  const std::array<const std::string*, 2> kinds = {&setup.Player1, &setup.Player2};
  TMatchSetup matchSetup;
  matchSetup.Map = setup.Map;
  matchSetup.StartPos = setup.StartPos;
  matchSetup.Random.Seed(seed);
  TMatch match(images, std::move(matchSetup));
  std::array<std::unique_ptr<TCommandSource>, 2> players;
  std::array<const TComputerPlayer*, 2> computer{};
  for (int32_t i = 0; i < 2; ++i) {
    players[size_t(i)] = MakeCommandSource(*kinds[size_t(side[size_t(i)])], i, seed);
    computer[size_t(i)] = dynamic_cast<const TComputerPlayer*>(players[size_t(i)].get());
  }
  TMatchRun run;
  int32_t tick = 0;
  for (; tick < setup.MaxTicks && !match.Over(); ++tick) {
    std::array<TPlayerCommand, 2> commands;
    for (size_t i = 0; i < 2; ++i) {
      const int64_t work = computer[i] ? computer[i]->Work() : 0;
      const uint64_t start = ThreadCpuNanos();
      commands[i] = players[i]->Decide(match);
      if (!computer[i]) continue;
      run.Micros.push_back(double(ThreadCpuNanos() - start) / 1000.0);
      run.Work.push_back(computer[i]->Work() - work);
      run.Frame.push_back(tick);
    }
    run.CommandHash = (run.CommandHash ^ (uint64_t(commands[0].Bits()) << 8 | commands[1].Bits())) *
                      1099511628211ull;
    match.Tick(16, 1, commands);
  }
  run.Ticks = tick;
  const std::array<TPlayerSprite*, 2> sides = {match.Player(0), match.Player(1)};
  for (size_t i = 0; i < 2; ++i) run.SelfDamage[size_t(side[i])] += sides[i]->OwnFireHits;
  const bool lost1 = sides[0]->Defeated, lost2 = sides[1]->Defeated;
  if (match.Over() && lost1 != lost2) run.Winner = side[lost1 ? 1 : 0];
  return run;
}

double Slowest(const TMatchRun& run) {
  return run.Micros.empty() ? 0 : *std::max_element(run.Micros.begin(), run.Micros.end());
}

}  // namespace

TDuelResult RunDuel(TPictureCollection& images, const TDuelSetup& setup) {
  // Bad players fail before any match is played.
  MakeCommandSource(setup.Player1, 0, 0);
  MakeCommandSource(setup.Player2, 1, 0);
  TDuelResult result;
  result.Matches = setup.Matches;
  int64_t ticks = 0, decisions = 0;
  double decisionMicros = 0;
  for (int32_t m = 0; m < setup.Matches; ++m) {
    TMatchRun run = PlayMatch(images, setup, m);
    for (int32_t again = 0; again < kMaxRetimes && Slowest(run) > kRetimeMicros; ++again) {
      const TMatchRun replay = PlayMatch(images, setup, m);
      // Only a match that played out the same is the same work.
      if (replay.CommandHash != run.CommandHash || replay.Micros.size() != run.Micros.size()) break;
      for (size_t i = 0; i < run.Micros.size(); ++i)
        run.Micros[i] = std::min(run.Micros[i], replay.Micros[i]);
    }
    ticks += run.Ticks;
    for (size_t k = 0; k < 2; ++k) result.SelfDamage[k] += run.SelfDamage[k];
    if (run.Winner >= 0) {
      ++result.Wins[size_t(run.Winner)];
    } else {
      ++result.Draws;
    }
    for (size_t i = 0; i < run.Micros.size(); ++i) {
      decisionMicros += run.Micros[i];
      ++decisions;
      result.DecisionMaxWork = std::max(result.DecisionMaxWork, run.Work[i]);
      if (run.Micros[i] > result.DecisionMaxMicros) {
        result.DecisionMaxMicros = run.Micros[i];
        result.Slowest = {setup.Seed + uint64_t(m), run.Frame[i], run.Work[i]};
      }
    }
  }
  if (setup.Matches > 0) result.MeanTicks = double(ticks) / setup.Matches;
  if (decisions > 0) result.DecisionMeanMicros = decisionMicros / double(decisions);
  return result;
}

}  // namespace bb::bot
