// Image archives that once broke the game, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzArchiveOneInput
#include "fuzz/archive_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(ArchiveRegressions, KeptInputsLoadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("archive", FuzzArchiveOneInput);
}
