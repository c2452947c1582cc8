// Replay files that once broke the game, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzReplayOneInput
#include "fuzz/replay_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(ReplayRegressions, KeptInputsLoadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("replay", FuzzReplayOneInput);
}
