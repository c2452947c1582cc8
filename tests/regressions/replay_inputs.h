#pragma once
// Replays the inputs kept under tests/regressions/inputs/<target>/ through a fuzz target's own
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

namespace bb::test {

using TFuzzEntry = int (*)(const uint8_t* data, size_t size);

inline void ReplayKeptInputs(const std::string& target, TFuzzEntry entry) {
  const std::filesystem::path folder =
      std::filesystem::path(BB_SOURCE_DIR) / "tests" / "regressions" / "inputs" / target;
  std::vector<std::filesystem::path> inputs;
  for (const auto& file : std::filesystem::directory_iterator(folder))
    if (file.is_regular_file() && file.path().filename().string()[0] != '.') inputs.push_back(file.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << "no kept inputs in " << folder;
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NO_THROW(entry(bytes.data(), bytes.size()));
  }
}

}  // namespace bb::test
