#pragma once
// The bad networks every networked match must survive, and a run of two toy peers over them.
#include <cstdint>
#include <functional>
#include <string>

#include "net/impairment.h"
#include "tests/net/toy_peer.h"

namespace bb::test {

struct TNetCondition {
  const char* Name;
  net::TImpairment Host;  // what the host's packets suffer
  net::TImpairment Join;  // what the joiner's packets suffer
};

inline const TNetCondition kNetConditions[] = {
    {"clean", {}, {}},
    {"delay100_jitter20", {100, 20, 0, 0, 1}, {100, 20, 0, 0, 2}},
    {"loss5", {0, 0, 5, 0, 3}, {0, 0, 5, 0, 4}},
    {"loss20_reorder", {0, 0, 20, 10, 5}, {0, 0, 20, 10, 6}},
    {"one_way_250", {250, 0, 0, 0, 7}, {0, 0, 0, 0, 8}},
};

struct TNetRun {
  TToyPeerResult Host, Join;
};

// Both peers over memory links on a virtual clock, a step every millisecond, for at most
// limitMs of virtual time.
TNetRun RunMemoryMatch(const TNetCondition& condition, int64_t endTick, uint32_t limitMs = 120000);

// One line for the report: stalls, rollbacks, depth, bandwidth.
std::string DescribeRun(const char* name, const TNetRun& run);

}  // namespace bb::test
