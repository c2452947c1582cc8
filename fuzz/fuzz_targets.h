#pragma once
// The fuzz targets by name. Each target's file defines its entry point here and hands it to
// libFuzzer with BB_FUZZ_TARGET; the test suite (BB_FUZZ_REPLAY) calls the same entry points
// on the inputs kept under tests/regressions/inputs/<target>/.
#include <cstddef>
#include <cstdint>

namespace bb::fuzz {

// One input, as libFuzzer hands it over; returns 0. A broken promise of the code under test
// stops the run (see fuzz_check.h).
using TFuzzEntry = int (*)(const uint8_t* data, size_t size);

int ArchiveOneInput(const uint8_t* data, size_t size);
int InflateOneInput(const uint8_t* data, size_t size);
int LevelTextOneInput(const uint8_t* data, size_t size);
int MapOneInput(const uint8_t* data, size_t size);
int PacketOneInput(const uint8_t* data, size_t size);
int PictureOneInput(const uint8_t* data, size_t size);
int ReplayOneInput(const uint8_t* data, size_t size);
int SimScriptOneInput(const uint8_t* data, size_t size);
int SoundSourceOneInput(const uint8_t* data, size_t size);

}  // namespace bb::fuzz

// Makes `entry` the libFuzzer target of the program; nothing when replayed in the test suite.
#ifdef BB_FUZZ_REPLAY
#define BB_FUZZ_TARGET(entry)
#else
#define BB_FUZZ_TARGET(entry)                                               \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    return entry(data, size);                                               \
  }
#endif
