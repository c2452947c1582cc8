#pragma once
// Writing the tool's output files so that a failure never leaves a half-written or changed file.
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/files.h"

namespace bb::tool {

// Files the tool is handed to pack, render or convert (pictures, recordings, raw data): far
// above any the game's data needs.
inline constexpr size_t kMaxToolInputBytes = size_t(256) << 20;

// Throws EFCreateError "Cannot create file "<path>". <reason>" (the target is then untouched).
inline void WriteFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  files::WriteReplacing(path, bytes);
}

}  // namespace bb::tool
