#pragma once
// The match rules over the network: the host offers its rules in their text form (nothing for
// the game's own, so that such a match is welcomed as before), a joiner reads them as the
// settings are read and turns away rules it cannot read, and every side plays what was agreed.
#include <optional>
#include <string>

#include "game/match_rules.h"
#include "net/handshake.h"

namespace bb {

// The text a host offers for rules: empty for the game's own.
std::string OfferedRules(const TMatchRules& rules);
// The joiner's check of the host's rules: why they do not read, or none.
std::optional<std::string> CheckOfferedRules(const std::string& text);
inline net::TRulesCheck NetRulesCheck() { return CheckOfferedRules; }
// The rules of an agreed match. Throws ERulesError when its text does not read.
TMatchRules AgreedRules(const net::TMatchAgreement& agreement);

}  // namespace bb
