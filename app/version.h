#pragma once
namespace bb {
constexpr const char* kVersion = "1.0.0";
}  // namespace bb
