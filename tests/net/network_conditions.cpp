/*
 * Runs a whole match between two toy peers in one loop and puts the outcome into a line of text.
 * The loop counter is the clock, with the host stepping before the joiner in each virtual
 * millisecond, so no real time enters and a run can be repeated exactly. A peer still busy at the
 * limit reports "not finished" as its error.
 */
#include "tests/net/network_conditions.h"

#include <cstdio>

#include "net/memory_link.h"

namespace bb::test {

TNetRun RunMemoryMatch(const TNetCondition& condition, int64_t endTick, uint32_t limitMs) {
  auto [hostLink, joinLink] = net::MakeMemoryLinks(condition.Host, condition.Join);
  TToyPeer host(std::move(hostLink), true, endTick);
  TToyPeer join(std::move(joinLink), false, endTick);
  for (uint32_t now = 0; now < limitMs; ++now) {
    // Both steps run before the test: joined by && the joiner would wait until the host was done,
    // and the handshake needs both.
    const bool hostDone = host.Step(now);
    const bool joinDone = join.Step(now);
    if (hostDone && joinDone) break;
  }
  return {host.Result(), join.Result()};
}

std::string DescribeRun(const char* name, const TNetRun& run) {
  char line[400];
  const auto& h = run.Host;
  const auto& j = run.Join;
  // A PlayMs of 0, as after a single frame, counts as 1 ms so the rates never divide by zero.
  const double seconds = double(std::max(h.PlayMs, 1u)) / 1000.0;
  std::snprintf(line, sizeof line,
                "%-18s stall frames %3lld/%3lld  rollbacks %3lld/%3lld  max depth %lld/%lld  "
                "rtt %3u/%3u ms  sent %5.0f/%5.0f B/s  dropped %llu/%llu stale %llu/%llu",
                name, (long long)h.Rollback.StallFrames, (long long)j.Rollback.StallFrames,
                (long long)h.Rollback.Rollbacks, (long long)j.Rollback.Rollbacks,
                (long long)h.Rollback.MaxDepth, (long long)j.Rollback.MaxDepth, h.RoundTripMs,
                j.RoundTripMs, double(h.Link.BytesSent) / seconds,
                double(j.Link.BytesSent) / seconds, (unsigned long long)h.Net.PacketsDropped,
                (unsigned long long)j.Net.PacketsDropped, (unsigned long long)h.Net.PacketsStale,
                (unsigned long long)j.Net.PacketsStale);
  return line;
}

}  // namespace bb::test
