#pragma once
// The processor time the calling thread has used: for measuring how long a piece of work takes
// without counting the time other programs had the processor.
#include <cstdint>

namespace bb {

// Nanoseconds of processor time used by the calling thread so far.
uint64_t ThreadCpuNanos();

}  // namespace bb
