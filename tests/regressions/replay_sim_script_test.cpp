// Input scripts that once broke the game, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzSimScriptOneInput
#include "fuzz/sim_script_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(SimScriptRegressions, KeptInputsLoadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("sim_script", FuzzSimScriptOneInput);
}
