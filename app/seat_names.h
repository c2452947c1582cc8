#pragma once
// The name each seat plays under, as the screens show it: the title screen's two name boxes for
// seats one and two, "玩家3" and "玩家4" for the seats past them.
#include <string>
#include <vector>

#include "app/screen_host.h"

namespace bb {

std::vector<std::string> SeatNames(const TScreenParts& parts, size_t seats);

}  // namespace bb
