/*
 * Times 200 frame copies, keeps the shortest and turns it into a counter that other benches attach
 * to their results. The static local runs the measurement on the first call only.
 */
#include "bench/bench_floor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bb {

double MemcpyFloorSeconds() {
  static const double floor = [] {
    std::vector<uint16_t> from(kFrameBytes / 2, 0x1234), to(kFrameBytes / 2);
    double best = 1.0;
    for (int round = 0; round < 200; ++round) {
      const auto start = std::chrono::steady_clock::now();
      std::memcpy(to.data(), from.data(), kFrameBytes);
      benchmark::ClobberMemory();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
    }
    return best;
  }();
  return floor;
}

benchmark::Counter MemcpyFramesCounter() {
  // The inverted rate is time / (iterations x floor): 2 ms per iteration over a 0.1 ms floor reads
  // 20.
  return benchmark::Counter(MemcpyFloorSeconds(), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

}  // namespace bb
