#pragma once
// Network play chosen on the title screen: F5 goes local, host, join, local again, and while a
// network role is chosen an address box at the top left takes the port to host on or the
// HOST[:PORT] to join; while hosting, F6 opens the network seats screen (who plays each seat; more
// than two seats are told beside the role). A local title screen, and one hosting two seats,
// look exactly as before.
#include <cstdint>

#include "platform/keys.h"
#include "ui/widgets.h"

namespace bb {

// F3 and F4 choose who plays each side.
constexpr uint16_t kNetRoleKey = vk::F1 + 4;
// While hosting: the network seats screen.
constexpr uint16_t kNetSeatsKey = vk::F1 + 5;
// In the sky at the top left, clear of the title picture's panel and its hint line.
constexpr TRect kNetAddressBounds{140, 8, 140 + 189, 8 + 20};

// The address box, hidden until a network role is chosen, after the level list in tab order.
void SetUpNetAddress(TEdit& box, TControlSet& controls);

}  // namespace bb
