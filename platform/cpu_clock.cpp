/*
 * Folds the POSIX per-thread CPU clock's seconds and nanoseconds into one count.
 */
#include "platform/cpu_clock.h"

#include <ctime>

namespace bb {

uint64_t ThreadCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

}  // namespace bb
