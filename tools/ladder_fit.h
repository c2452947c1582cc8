#pragma once
// Ratings from the results of matches between pairs of players: the Bradley-Terry model on the
// Elo scale (a player rated 400 above another wins ten times as often), fitted by maximum
// likelihood, each rating with its 95 % interval from the curvature of the likelihood. The
// weakest player stands at 0 and its rating is exact; every other interval is relative to it.
#include <cstdint>
#include <vector>

namespace bb::tool {

// What the matches between players A and B gave (draws count half to each side).
struct TPairResult {
  int32_t A = 0, B = 0;
  double WinsA = 0, WinsB = 0, Draws = 0;
};

struct TRating {
  double Elo = 0, Low = 0, High = 0;
};

// Ratings of players 0 .. count-1. Each pair that met also counts one drawn match more, so that a
// pair one side always won still gets a finite gap. A player who met nobody stands at 0.
std::vector<TRating> FitRatings(int32_t count, const std::vector<TPairResult>& results);

}  // namespace bb::tool
