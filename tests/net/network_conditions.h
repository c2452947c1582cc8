#pragma once
// The bad networks every networked match must survive, and a run of two toy peers over them.
#include <cstdint>
#include <functional>
#include <string>

#include "tests/net/net_condition_table.h"
#include "tests/net/toy_peer.h"

namespace bb::test {

struct TNetRun {
  TToyPeerResult Host, Join;
};

// Both peers over memory links on a virtual clock, a step every millisecond, for at most
// limitMs of virtual time.
TNetRun RunMemoryMatch(const TNetCondition& condition, int64_t endTick, uint32_t limitMs = 120000);

// One line for the report: stalls, rollbacks, depth, bandwidth.
std::string DescribeRun(const char* name, const TNetRun& run);

}  // namespace bb::test
