#pragma once
// The errors of network play. A bad packet is dropped with its ENetPacketError message; the
// other two end the match with theirs.
#include "platform/errors.h"

namespace bb {

// No connection could be made, or it was lost or refused: "<what happened>".
BB_DECLARE_ERROR(ENetError, Exception)
// A packet that breaks the protocol (too short, too long, a value out of range).
BB_DECLARE_ERROR(ENetPacketError, ENetError)
// The two sides' states differ at a tick both have confirmed.
BB_DECLARE_ERROR(EDesyncError, Exception)

}  // namespace bb
