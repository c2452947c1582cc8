#pragma once
// Writing the tool's output files so that a failure never leaves a half-written or changed file:
// the bytes go to a new file beside the target, which then replaces it in one step.
#include <cstdint>
#include <filesystem>
#include <span>

namespace bb::tool {

// Throws EFCreateError "Cannot create file "<path>". <reason>" (the target is then untouched).
void WriteFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace bb::tool
