// Replays the inputs kept under tests/regressions/inputs/<target>/ through each fuzz target's own
// checks: every input that once broke a reader (crash-*) and a few that reach deep into it
// (deep-*) must load or fail with the game's errors, exactly as the fuzzer demands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

struct TFuzzTarget {
  const char* Name;  // as the folder of its kept inputs and its fuzz-<name> program
  fuzz::TFuzzEntry Entry;
};

const TFuzzTarget kTargets[] = {
    {"archive", fuzz::ArchiveOneInput},
    {"inflate", fuzz::InflateOneInput},
    {"level_text", fuzz::LevelTextOneInput},
    {"map", fuzz::MapOneInput},
    {"picture", fuzz::PictureOneInput},
    {"replay", fuzz::ReplayOneInput},
    {"packet", fuzz::PacketOneInput},
    {"sim_script", fuzz::SimScriptOneInput},
    {"sound_source", fuzz::SoundSourceOneInput},
};

const fs::path kInputs = fs::path(BB_SOURCE_DIR) / "tests" / "regressions" / "inputs";

class KeptFuzzInputs : public ::testing::TestWithParam<TFuzzTarget> {};

TEST_P(KeptFuzzInputs, LoadOrFailWithTheGameErrors) {
  const fs::path folder = kInputs / GetParam().Name;
  std::vector<fs::path> inputs;
  for (const auto& file : fs::directory_iterator(folder))
    if (file.is_regular_file() && file.path().filename().string()[0] != '.')
      inputs.push_back(file.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << "no kept inputs in " << folder;
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    EXPECT_NO_THROW(GetParam().Entry(bytes.data(), bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, KeptFuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const auto& target) { return std::string(target.param.Name); });

// A folder of kept inputs that no target replays would silently test nothing.
TEST(KeptFuzzInputFolders, EachBelongsToAFuzzTarget) {
  for (const auto& entry : fs::directory_iterator(kInputs)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::any_of(std::begin(kTargets), std::end(kTargets), [&](const TFuzzTarget& t) {
      return name == t.Name;
    })) << name;
  }
}

}  // namespace
}  // namespace bb
