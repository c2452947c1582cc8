#pragma once
// The binary component stream of the image archive: value tags and fixed names shared by the
// reader and the writer.
#include <cstdint>
#include <string_view>

namespace bb {

inline constexpr const char* kFilerSignature = "TPF0";
inline constexpr uint8_t kFilerFlagChildPos = 2;  // an integer follows the flags byte

inline constexpr const char* kRootClassName = "TPictureCollectionComponent";
inline constexpr const char* kItemClassName = "TPictureCollectionItem";

// The resource header's fixed parts.
inline constexpr uint8_t kResourceMarker = 0xFF;
inline constexpr uint16_t kResourceTypeRawData = 10;
inline constexpr uint16_t kResourceFlags = 0x1030;

// Value tags.
inline constexpr uint8_t kValueNull = 0;
inline constexpr uint8_t kValueList = 1;
inline constexpr uint8_t kValueInt8 = 2;
inline constexpr uint8_t kValueInt16 = 3;
inline constexpr uint8_t kValueInt32 = 4;
inline constexpr uint8_t kValueString = 6;
inline constexpr uint8_t kValueIdent = 7;
inline constexpr uint8_t kValueFalse = 8;
inline constexpr uint8_t kValueTrue = 9;
inline constexpr uint8_t kValueBinary = 10;
inline constexpr uint8_t kValueLString = 12;
inline constexpr uint8_t kValueCollection = 14;
inline constexpr uint8_t kValueWString = 18;
inline constexpr uint8_t kValueUtf8String = 20;

// A component name: a letter or underscore, then letters, digits and underscores.
constexpr bool IsValidIdent(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

}  // namespace bb
