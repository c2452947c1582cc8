#include "bot/duel.h"

#include <algorithm>
#include <memory>

#include "bot/command_source.h"
#include "game/match.h"
#include "game/player.h"
#include "platform/cpu_clock.h"

namespace bb::bot {

namespace {

bool IsComputer(const std::string& kind) { return kind.rfind("computer:", 0) == 0; }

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
    std::array<bool, 2> computer{};
    for (int32_t i = 0; i < 2; ++i) {
      const std::string& kind = *kinds[size_t(side[size_t(i)])];
      players[size_t(i)] = MakeCommandSource(kind, i, seed);
      computer[size_t(i)] = IsComputer(kind);
    }
    int32_t tick = 0;
    for (; tick < setup.MaxTicks && !match.Over(); ++tick) {
      std::array<TPlayerCommand, 2> commands;
      for (size_t i = 0; i < 2; ++i) {
        const uint64_t start = ThreadCpuNanos();
        commands[i] = players[i]->Decide(match);
        if (!computer[i]) continue;
        const double micros = double(ThreadCpuNanos() - start) / 1000.0;
        decisionMicros += micros;
        ++decisions;
        result.DecisionMaxMicros = std::max(result.DecisionMaxMicros, micros);
      }
      match.Tick(16, 1, commands[0], commands[1]);
    }
    ticks += tick;
    const std::array<TPlayerSprite*, 2> sides = {match.FPlayer1, match.FPlayer2};
    for (size_t i = 0; i < 2; ++i) result.SelfDamage[size_t(side[i])] += sides[i]->OwnFireHits;
    const bool lost1 = sides[0]->Defeated, lost2 = sides[1]->Defeated;
    if (match.Over() && lost1 != lost2) {
      ++result.Wins[size_t(side[lost1 ? 1 : 0])];
    } else {
      ++result.Draws;
    }
  }
  if (setup.Matches > 0) result.MeanTicks = double(ticks) / setup.Matches;
  if (decisions > 0) result.DecisionMeanMicros = decisionMicros / double(decisions);
  return result;
}

}  // namespace bb::bot
