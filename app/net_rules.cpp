/*
 * Carries match rules as text: default rules travel as an empty string, and a joiner's check turns
 * a parse error into its message.
 */
#include "app/net_rules.h"

namespace bb {

std::string OfferedRules(const TMatchRules& rules) {
  return rules.IsDefault() ? std::string() : FormatMatchRules(rules);
}

std::optional<std::string> CheckOfferedRules(const std::string& text) {
  try {
    ParseMatchRules(text);
    return std::nullopt;
  } catch (const ERulesError& error) {
    return std::string(error.what());
  }
}

TMatchRules AgreedRules(const net::TMatchAgreement& agreement) {
  return ParseMatchRules(agreement.Rules);
}

}  // namespace bb
