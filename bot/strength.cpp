/*
 * Builds player kinds from the strength table and parses them by comparing with those same built
 * strings, so both directions agree.
 */
#include "bot/strength.h"

namespace bb::bot {

std::string ComputerKind(TStrength s) {
  return std::string(kComputerKindPrefix) + std::string(StrengthRow(s).Name);
}

std::optional<TStrength> StrengthOfKind(std::string_view kind) {
  // The match is exact and case-sensitive: "easy" without the prefix gives none.
  for (const TStrengthRow& row : kStrengths)
    if (kind == ComputerKind(row.Strength)) return row.Strength;
  return std::nullopt;
}

std::string ComputerKindList(std::string_view lastJoiner) {
  std::string list;
  for (size_t i = 0; i < kStrengths.size(); ++i) {
    // Three rows: nothing before the first, ", " before the second, lastJoiner before the third.
    if (i > 0) list += i + 1 == kStrengths.size() ? std::string(lastJoiner) : ", ";
    list += ComputerKind(kStrengths[i].Strength);
  }
  return list;
}

}  // namespace bb::bot
