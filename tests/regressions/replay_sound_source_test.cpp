// Sound sources at the edges of the format, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzSoundSourceOneInput
#include "fuzz/sound_source_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(SoundSourceRegressions, KeptInputsReadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("sound_source", FuzzSoundSourceOneInput);
}
