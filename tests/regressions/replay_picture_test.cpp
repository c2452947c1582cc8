// Stored pictures that once broke the game, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzPictureOneInput
#include "fuzz/picture_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(PictureRegressions, KeptInputsLoadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("picture", FuzzPictureOneInput);
}
