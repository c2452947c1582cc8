// Sounds under rollback: heard once when a tick first runs, and again only for what a
// correction newly brings into that tick.
#include "net/cue_ledger.h"

#include <gtest/gtest.h>

namespace bb::net {
namespace {

using TCues = std::vector<uint32_t>;

TEST(CueLedger, AReplayedTickPlaysOnlyWhatIsNewInIt) {
  TCueLedger ledger;
  TCues out;
  ledger.Filter(10, false, {1, 2}, out);
  EXPECT_EQ(out, (TCues{1, 2}));
  const struct {
    const char* Name;
    TCues Now;
    TCues Played;
  } replays[] = {
      {"the same cues", {1, 2}, {}},
      {"one fewer", {2}, {}},
      {"a new one", {2, 3, 1}, {3}},
      {"the new one again", {3, 1, 2}, {}},
      {"a second copy of one", {1, 1, 2, 3}, {1}},
  };
  for (const auto& r : replays) {
    ledger.Filter(10, true, r.Now, out);
    EXPECT_EQ(out, r.Played) << r.Name;
  }
}

TEST(CueLedger, ATickRunForTheFirstTimeForgetsTheOneBefore) {
  TCueLedger ledger;
  TCues out;
  ledger.Filter(3, false, {7}, out);
  // The slot's tick comes round again: a new tick, everything plays.
  ledger.Filter(3 + 2 * kStateSlots, false, {7}, out);
  EXPECT_EQ(out, TCues{7});
  // A replay of a tick the ledger no longer knows plays everything rather than nothing.
  ledger.Filter(3, true, {7}, out);
  EXPECT_EQ(out, TCues{7});
}

}  // namespace
}  // namespace bb::net
