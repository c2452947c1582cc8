// Level files that once broke the game, played through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzMapOneInput
#include "fuzz/map_fuzz.cpp"
#include "fuzz/game_images.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(MapRegressions, KeptInputsLoadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("map", FuzzMapOneInput);
}
