#pragma once
// The name each seat plays under, as the screens show it: the names the match was started with,
// else the title screen's two name boxes for seats one and two and "玩家3", "玩家4" past them.
#include <string>
#include <vector>

#include "app/screen_host.h"

namespace bb {

std::vector<std::string> SeatNames(const TScreenParts& parts, const TMatchPlan& plan);

}  // namespace bb
