#pragma once
// The colour identifiers an archive may store instead of a number ("clFuchsia", "clBtnFace").
#include <optional>
#include <string>
#include <string_view>

#include "platform/color.h"

namespace bb {

// The value of a colour identifier, letter case ignored; nullopt for an unknown one.
std::optional<TColor> ColorFromIdent(std::string_view ident);

// The identifier of a colour value, as writers store it; nullopt when it has none.
std::optional<std::string> IdentFromColor(TColor color);

}  // namespace bb
