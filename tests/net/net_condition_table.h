#pragma once
// The bad networks every networked match must survive: what each side's packets suffer.
#include "net/impairment.h"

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

}  // namespace bb::test
