#pragma once
// The game's pseudo-random generator: seeded once per run, every roll drawn from it. Tests and
// replays give a seed and may script the first results.
#include <cstdint>
#include <deque>
#include <random>

namespace bb {

class TRandom {
 public:
  void Seed(uint64_t seed);
  uint64_t SeedValue() const { return seed_; }
  // Results for the next rolls, in order; used before the generator. Each must lie in 0..n-1 of
  // the roll that takes it, else UniformBelow throws ERangeError.
  void Script(std::deque<int32_t> results) { scripted_ = std::move(results); }
  // A uniform whole number in 0 .. n-1 (n >= 1).
  int32_t UniformBelow(int32_t n);

 private:
  uint64_t seed_ = 0;
  std::mt19937_64 engine_{0};  // seeded like SeedValue() says until Seed is called
  std::deque<int32_t> scripted_;
};

}  // namespace bb
