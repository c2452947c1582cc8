// Network packets that once broke the game, replayed through the fuzz target's checks.
#define BB_FUZZ_REPLAY
#define LLVMFuzzerTestOneInput FuzzPacketOneInput
#include "fuzz/packet_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/regressions/replay_inputs.h"

TEST(PacketRegressions, KeptInputsReadOrFailWithTheGameErrors) {
  bb::test::ReplayKeptInputs("packet", FuzzPacketOneInput);
}
