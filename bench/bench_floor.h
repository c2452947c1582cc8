#pragma once
// The floor every frame figure is measured against: one memcpy of the 800 x 600 16-bit frame
// (960,000 bytes), timed in the same run as the figure.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace bb {

inline constexpr size_t kFrameBytes = size_t(800) * 600 * sizeof(uint16_t);

// Seconds for one frame memcpy: the best of many rounds, so the figure is the floor. Measured
// once per run.
double MemcpyFloorSeconds();

// A counter that reads (time of one iteration) / (time of one frame memcpy).
benchmark::Counter MemcpyFramesCounter();

}  // namespace bb
