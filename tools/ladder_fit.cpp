#include "tools/ladder_fit.h"

#include <algorithm>
#include <cmath>

namespace bb::tool {

namespace {

constexpr double kEloPerNat = 400 / 2.302585092994046;  // 400 / ln 10
constexpr double kZ95 = 1.959963984540054;
constexpr int32_t kRounds = 2000;

// Solves m x = b in place (Gaussian elimination with partial pivoting); m is n x n, row-major.
// Returns the inverse of m in inv.
bool Invert(std::vector<double> m, int32_t n, std::vector<double>& inv) {
  inv.assign(size_t(n * n), 0);
  for (int32_t i = 0; i < n; ++i) inv[size_t(i * n + i)] = 1;
  for (int32_t c = 0; c < n; ++c) {
    int32_t pivot = c;
    for (int32_t r = c + 1; r < n; ++r)
      if (std::abs(m[size_t(r * n + c)]) > std::abs(m[size_t(pivot * n + c)])) pivot = r;
    if (std::abs(m[size_t(pivot * n + c)]) < 1e-12) return false;
    for (int32_t k = 0; k < n; ++k) {
      std::swap(m[size_t(c * n + k)], m[size_t(pivot * n + k)]);
      std::swap(inv[size_t(c * n + k)], inv[size_t(pivot * n + k)]);
    }
    const double d = m[size_t(c * n + c)];
    for (int32_t k = 0; k < n; ++k) m[size_t(c * n + k)] /= d, inv[size_t(c * n + k)] /= d;
    for (int32_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = m[size_t(r * n + c)];
      if (f == 0) continue;
      for (int32_t k = 0; k < n; ++k) {
        m[size_t(r * n + k)] -= f * m[size_t(c * n + k)];
        inv[size_t(r * n + k)] -= f * inv[size_t(c * n + k)];
      }
    }
  }
  return true;
}

}  // namespace

std::vector<TRating> FitRatings(int32_t count, const std::vector<TPairResult>& results) {
  const size_t n = size_t(std::max(count, 0));
  // games[i][j]: matches between i and j; wins[i]: i's score, draws half, the extra draw added.
  std::vector<double> games(n * n, 0), wins(n, 0);
  for (const TPairResult& r : results) {
    if (r.A < 0 || r.B < 0 || size_t(r.A) >= n || size_t(r.B) >= n || r.A == r.B) continue;
    const double total = r.WinsA + r.WinsB + r.Draws + 1;
    games[size_t(r.A) * n + size_t(r.B)] += total;
    games[size_t(r.B) * n + size_t(r.A)] += total;
    wins[size_t(r.A)] += r.WinsA + (r.Draws + 1) / 2;
    wins[size_t(r.B)] += r.WinsB + (r.Draws + 1) / 2;
  }
  // The minorise-maximise steps of the Bradley-Terry likelihood, strengths in gamma.
  std::vector<double> gamma(n, 1);
  for (int32_t round = 0; round < kRounds; ++round) {
    double change = 0;
    for (size_t i = 0; i < n; ++i) {
      double denominator = 0;
      for (size_t j = 0; j < n; ++j)
        if (j != i) denominator += games[i * n + j] / (gamma[i] + gamma[j]);
      if (denominator <= 0) continue;
      const double next = wins[i] / denominator;
      change = std::max(change, std::abs(std::log(next / gamma[i])));
      gamma[i] = next;
    }
    // Held to a geometric mean of 1, so that nothing drifts off.
    double logMean = 0;
    for (double g : gamma) logMean += std::log(g);
    logMean /= double(std::max<size_t>(n, 1));
    for (double& g : gamma) g /= std::exp(logMean);
    if (change < 1e-10) break;
  }
  std::vector<TRating> out(n);
  if (n == 0) return out;
  size_t weakest = 0;
  for (size_t i = 1; i < n; ++i)
    if (gamma[i] < gamma[weakest]) weakest = i;
  for (size_t i = 0; i < n; ++i) out[i].Elo = std::log(gamma[i] / gamma[weakest]) * kEloPerNat;

  // The observed information of the log strengths with the weakest one held: its inverse is
  // their covariance.
  std::vector<size_t> free;
  for (size_t i = 0; i < n; ++i)
    if (i != weakest) free.push_back(i);
  const int32_t m = int32_t(free.size());
  std::vector<double> info(size_t(m * m), 0), cov;
  for (int32_t a = 0; a < m; ++a)
    for (size_t j = 0; j < n; ++j) {
      const size_t i = free[size_t(a)];
      if (j == i) continue;
      const double p = gamma[i] / (gamma[i] + gamma[j]);
      const double w = games[i * n + j] * p * (1 - p);
      info[size_t(a * m + a)] += w;
      const auto b = std::find(free.begin(), free.end(), j);
      if (b != free.end()) info[size_t(a * m + int32_t(b - free.begin()))] -= w;
    }
  const bool known = m > 0 && Invert(info, m, cov);
  for (size_t i = 0; i < n; ++i) {
    out[i].Low = out[i].High = out[i].Elo;
    if (i == weakest || !known) continue;
    const int32_t a = int32_t(std::find(free.begin(), free.end(), i) - free.begin());
    const double half = kZ95 * std::sqrt(std::max(cov[size_t(a * m + a)], 0.0)) * kEloPerNat;
    out[i].Low = out[i].Elo - half;
    out[i].High = out[i].Elo + half;
  }
  return out;
}

}  // namespace bb::tool
