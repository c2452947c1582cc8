#pragma once
// Writing the tool's output files so that a failure never leaves a half-written or changed file.
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/files.h"

namespace bb::tool {

// Throws EFCreateError "Cannot create file "<path>". <reason>" (the target is then untouched).
inline void WriteFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  files::WriteReplacing(path, bytes);
}

}  // namespace bb::tool
