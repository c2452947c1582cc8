// Packed files that once broke the game, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzInflateOneInput
#include "fuzz/inflate_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(InflateRegressions, KeptInputsLoadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("inflate", FuzzInflateOneInput);
}
